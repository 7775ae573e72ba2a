// Dispatch: routes the verb of a run to its handler, and writes the fixed replies.
#pragma once

#include "run/run.h"

namespace qeltra {

// The sysop's help file, copied into the reply to BR H and BR ?.
inline constexpr std::string_view HELP_FILE_NAME = "QELTRA.REP";

// Runs exactly one handler for the run's verb; the reply may be left open for end_run.
void dispatch_verb(Run& run);

}  // namespace qeltra
