// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/request.h"

#include <new>
#include <optional>
#include <utility>

#include "program/dispatcher.h"
#include "program/error_trap.h"
#include "run/invocation.h"
#include "run/settings_file.h"

namespace qeltra {

namespace {

void run_steps(Run& run, std::string_view command_text) {
    // Comes first so that handle_failure has a cursor to put back.
    remember_cursor(run);
    if (parse_invocation(command_text, run.invocation)) {
        // Must precede the dispatch, which checks grid_verbs and dx_verbs before routing G, P and
        // S.
        run.settings = read_settings_file(run.files, std::string(SETTINGS_FILE_NAME)).settings;
        remove_old_reply(run.invocation, run.files);
        dispatch_verb(run);
    }
    // Also runs when the command text is not accepted, with no verb dispatched.
    end_run(run);
}

}  // namespace

int run_request(Run& run, std::string_view command_text) {
    try {
        run_steps(run, command_text);
        return 0;
    } catch (const RunError& error) {
        return handle_failure(run, error);
    } catch (const std::bad_alloc&) {
        // bad_alloc carries no failure code, so it gets one the trap can show and log.
        return handle_failure(run, RunError(OUT_OF_MEMORY));
    }
}

}  // namespace qeltra
