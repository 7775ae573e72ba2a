// SPDX-License-Identifier: GPL-3.0-or-later
// The hosts that run the gateway once per line, each run one request through the same way in
// and the same path as a session's (station.h, requests.h): URONode's external command
// (--once), which goes back to the node when it has answered, and FBB's PG protocol (--fbb),
// where the BBS runs the gateway again for every line the user types until the exit status
// says the session is over.
#pragma once

#include <string>
#include <vector>

#include "gateway/log.h"
#include "gateway/requests.h"
#include "gateway/runner.h"

namespace qeltra::gateway {

// One request made of `words` (as typed after the node's command); the reply goes to the host
// through `out` with LF line ends, and the request is logged, then the housekeeping after the reply
// is done. Returns the exit status: 0, or 1 when the call sign, the directory or the line was
// refused, qeltra did not answer or the reply could not be sent. The runs are made by `runner`, or
// with qeltra itself when none is given.
int serve_once(const RunSettings& settings, const Log& log, const std::string& call,
               const std::vector<std::string>& words, const SendText& out,
               Runner* runner = nullptr);

// The FBB PG exit statuses.
enum class FbbNext {
    BackToBbs = 0,           // the session ends, the user is back at the BBS prompt
    CallAgain = 1,           // the next line calls the program again, level counting up
    CallAgainSameLevel = 5,  // the next line calls it again, the level staying
};

// One call of a PG session: `args` are the BBS's (call sign, level, user flags, record number,
// the words of the line). Level 0 greets and logs the session's start; later levels answer the
// line, and the one that takes the user back to the BBS logs its end.
FbbNext serve_fbb_step(const RunSettings& settings, const Log& log,
                       const std::vector<std::string>& args, const SendText& out,
                       Runner* runner = nullptr);

}  // namespace qeltra::gateway
