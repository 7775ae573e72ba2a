// SPDX-License-Identifier: GPL-3.0-or-later
// A gateway session: the user's lines in, one run of qeltra per request, the replies out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gateway/connection.h"
#include "gateway/log.h"
#include "gateway/qeltra_run.h"
#include "gateway/request.h"

namespace qeltra::gateway {

// An interactive session until the user quits, goes idle or disconnects. Without `call` the
// first line the host sends is the call sign. Returns the exit status: 0, or 1 when the call
// sign was refused. `peer` names the other end of a TCP connection for the log ("" when none);
// `group` is the peer's for its limits (peer_group.h; "" when it is not limited one by one).
// A peer turned away is told why in one line, and its input read and dropped before the close.
int serve_session(Connection& connection, const RunSettings& settings, const Log& log,
                  std::optional<std::string> call, const std::string& peer = "",
                  const std::string& group = "");
// The same with the runs of qeltra made by `runner`, which works with `settings`: the session
// checks the working directory at its start and sets it there to the path it resolves to.
int serve_session(Connection& connection, RunSettings& settings, Runner& runner, const Log& log,
                  std::optional<std::string> call, const std::string& peer = "",
                  const std::string& group = "");

}  // namespace qeltra::gateway
