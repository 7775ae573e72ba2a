// SPDX-License-Identifier: GPL-3.0-or-later
// Dispatch: routes the verb of a run to its handler, and writes the fixed replies.
#pragma once

#include "run/run.h"

namespace qeltra {

// The sysop's help file, copied into the reply to BR H and BR ?.
inline constexpr std::string_view HELP_FILE_NAME = "QELTRA.REP";

// Runs exactly one handler for the run's verb. The rule of every reply: its verb's handler
// starts it (start_reply) and writes all of it, the trailer included where the verb has one
// (BR C, BR G, BR L, BR P, BR S, BR Y); nothing is added once the handler returns. No handler
// closes the reply: end_run does, or the error trap after a failure, keeping what was written.
void dispatch_verb(Run& run);

}  // namespace qeltra
