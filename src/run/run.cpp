// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run.h"

namespace qeltra {

// Brackets a run: remember_cursor stores the cursor, start_reply opens the reply through the run's
// own writer, and end_run closes it before putting the cursor back.
ReplyWriter& start_reply(Run& run) {
    run.reply.open_reply(run.invocation.reply_file_name, run.settings.compact_replies);
    return run.reply;
}

void remember_cursor(Run& run) {
    run.saved_cursor = run.console.cursor();
    if (run.saved_cursor && run.saved_cursor->row == ROW_PUT_BACK_ONE_LOWER) {
        run.saved_cursor->row = ROW_PUT_BACK_ONE_LOWER + 1;
    }
}

void end_run(Run& run) {
    run.reply.close_reply();
    if (run.saved_cursor) {
        run.console.move_cursor(*run.saved_cursor);
    }
}

}  // namespace qeltra
