// SPDX-License-Identifier: GPL-3.0-or-later
// A gateway's interactive session: the call sign, the claim on it, then the user's lines in,
// one run of qeltra per request, the replies out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/connection.h"
#include "gateway/log.h"
#include "gateway/request.h"
#include "gateway/system.h"

namespace qeltra::gateway {

// One session per call sign at a time. A session claims its station key for as long as it is
// connected; a second session of the same key, in this process or another (the listener's
// sessions, inetd's, systemd's and ax25d's), finds the claim taken and is turned away. The
// claim is a FileLock on KEY.SES in the working directory's lock folder, removed when the
// session ends.
class SessionClaim {
  public:
    // Waits a moment for a session of `key` that is just ending. When the claim cannot be made
    // at all (no lock folder can be made, or what is there is not the gateway's own), the
    // session goes on unclaimed: its runs say what is wrong.
    SessionClaim(const std::string& directory, std::string_view key);

    // Another session of the key is connected.
    [[nodiscard]] bool taken() const { return lock_.state() == LockState::timed_out; }

  private:
    FileLock lock_;
};

// An interactive session until the user quits, goes idle or disconnects. Without `call` the
// first line the host sends is the call sign. Returns the exit status: 0, or 1 when the call
// sign was refused. `peer` names the other end of a TCP connection for the log ("" when none);
// `group` is the peer's for its limits (peer_group, listener.h; "" when it is not limited one
// by one).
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
