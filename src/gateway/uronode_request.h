// SPDX-License-Identifier: GPL-3.0-or-later
// URONode's external command: the gateway is run once per request, with the words typed after
// the node's command, and goes back to the node when it has answered.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "gateway/log.h"
#include "gateway/qeltra_run.h"
#include "gateway/request.h"

namespace qeltra::gateway {

// One request made of `words` (as typed after the node's command); the reply goes to `out` with
// LF line ends, and the request is logged. Returns the exit status: 0, or 1 when the call sign
// or the line was refused, qeltra did not answer or the reply could not be sent.
int answer_once(const RunSettings& settings, const Log& log, const std::string& call,
                const std::vector<std::string>& words, std::ostream& out);
// The same with the run of qeltra made by `runner`.
int answer_once(Runner& runner, const Log& log, const std::string& call,
                const std::vector<std::string>& words, std::ostream& out);

}  // namespace qeltra::gateway
