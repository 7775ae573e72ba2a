// SPDX-License-Identifier: GPL-3.0-or-later
// Run: what one run of the program holds from its start to its end.
#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "reply/menu.h"
#include "reply/reply_writer.h"
#include "run/invocation.h"
#include "run/settings.h"

namespace qeltra {

// The row rule: a cursor found on this row at the start of a run is put back one row lower, on
// row 25; every other cursor comes back where it was. Pinned by
// TrapTest.NormalRunPutsTheCursorBackWithTheRowRule (tests/program/error_trap_test.cpp).
inline constexpr int ROW_PUT_BACK_ONE_LOWER = 24;

struct Run {
    Run(FileSystem& file_system, Console& run_console, Clock& run_clock)
        : files(file_system), console(run_console), clock(run_clock), reply(file_system) {}

    FileSystem& files;
    Console& console;
    // Read only by a request that needs today's date and names none.
    Clock& clock;
    Invocation invocation;
    // From the settings file, read once the command line is known to be a request.
    Settings settings;
    std::optional<CursorPosition> saved_cursor;  // nullopt: nothing to put back
    // Set only by the help reply; named in the error log when a failure follows.
    std::string last_file_opened;
    ReplyWriter reply;
};

// The verbs the settings add to the menu and the trailer.
inline MenuVerbs menu_verbs(const Settings& settings) {
    return {settings.grid_verbs, settings.dx_verbs};
}

// Creates the reply file of the run's invocation, KEY.OUT, anew (an existing one is emptied)
// and gives its writer. Every reply of a run starts here.
ReplyWriter& start_reply(Run& run);
// Remembers the cursor, applying the row rule.
void remember_cursor(Run& run);
// Closes every open file and puts the cursor back where it was at the start.
void end_run(Run& run);

}  // namespace qeltra
