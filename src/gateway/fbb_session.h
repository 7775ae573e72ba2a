// SPDX-License-Identifier: GPL-3.0-or-later
// FBB's PG protocol: the BBS runs the gateway again for every line the user types, until the
// exit status says the session is over.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "gateway/log.h"
#include "gateway/qeltra_run.h"
#include "gateway/request.h"

namespace qeltra::gateway {

// The FBB PG exit statuses.
enum class FbbNext {
    BackToBbs = 0,           // the session ends, the user is back at the BBS prompt
    CallAgain = 1,           // the next line calls the program again, level counting up
    CallAgainSameLevel = 5,  // the next line calls it again, the level staying
};

// One call of a PG session: `args` are the BBS's (call sign, level, user flags, record number,
// the words of the line). Level 0 greets and logs the session's start; later levels answer the
// line, and the one that takes the user back to the BBS logs its end.
FbbNext fbb_step(const RunSettings& settings, const Log& log, const std::vector<std::string>& args,
                 std::ostream& out);
// The same with the runs of qeltra made by `runner`.
FbbNext fbb_step(Runner& runner, const Log& log, const std::vector<std::string>& args,
                 std::ostream& out);

}  // namespace qeltra::gateway
