// SPDX-License-Identifier: GPL-3.0-or-later
// A gateway session: the user's lines in, one run of qeltra per request, the replies out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gateway/connection.h"
#include "gateway/log.h"
#include "gateway/qeltra_run.h"
#include "gateway/session_runs.h"

namespace qeltra::gateway {

// The reply to one request in the host's line ends, with a one-line apology after it when qeltra
// did not answer in full (the trouble logged, or a failure reply counted). A run that had to
// wait for its turn first says so to the user, once while they keep it waiting.
struct HostReply {
    std::string text;
    bool complete = false;
};
HostReply answer_request(SessionRuns& runs, const std::vector<std::string>& words,
                         const HostProfile& host);

// An interactive session until the user quits, goes idle or disconnects. Without `call` the
// first line the host sends is the call sign. Returns the exit status: 0, or 1 when the call
// sign was refused. `peer` names the other end of a TCP connection for the log ("" when none);
// `group` is the peer's for its limits (peer_group.h; "" when it is not limited one by one).
// A peer turned away is told why in one line, and its input read and dropped before the close.
int serve_session(Connection& connection, const RunSettings& settings, const Log& log,
                  std::optional<std::string> call, const std::string& peer = "",
                  const std::string& group = "");

}  // namespace qeltra::gateway
