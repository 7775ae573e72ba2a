// SPDX-License-Identifier: GPL-3.0-or-later
// A gateway's interactive session: the call sign, the way into the station (station.h), then
// the user's lines in, one run of qeltra per request, the replies out.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "gateway/connection.h"
#include "gateway/log.h"
#include "gateway/runner.h"

namespace qeltra::gateway {

// A node sends the call sign as soon as it connects; a user with nothing in between is asked
// for it (ASK_CALL_SIGN) when nothing has come in this long.
inline constexpr std::chrono::milliseconds CALL_SIGN_MOMENT{2000};

// Whether a user on `host` is asked for the call sign after CALL_SIGN_MOMENT: only a direct
// telnet user, and only when there is time left to answer.
bool asks_for_call_sign(const HostProfile& host, const SessionLimits& limits);

// Who is at the other end of a session.
struct SessionPeer {
    // The call sign when the host or the listener has it; without, the first line the host
    // sends is the call sign.
    std::optional<std::string> call;
    std::string peer;   // the other end of a TCP connection, for the log ("" when none)
    std::string group;  // the peer's for its limits (limits.h), "" when not limited one by one
    // The session is the only one of its process (a host starts the gateway for it): the
    // directory's housekeeping is done after it (directory_look.h), which the listener does
    // for its own sessions between connections.
    bool housekeeping = false;
};

// A session turned away before it starts: `text` to the user, then what they have sent (a node
// sends the user's line right after the call sign) read and dropped until a moment passes
// without more, within a bound, for a close with unread input would reset the connection and
// could lose the line that says why before the peer reads it.
void turn_away(Connection& connection, std::string_view text);

// An interactive session until the user quits, goes idle or disconnects. Returns the exit
// status: 0, or 1 when the call sign or the working directory was refused. A peer turned away
// is told why in one line, and its input read and dropped before the close.
int serve_session(Connection& connection, const RunSettings& settings, const Log& log,
                  const SessionPeer& peer);
// The same with the runs of qeltra made by `runner`.
int serve_session(Connection& connection, const RunSettings& settings, Runner& runner,
                  const Log& log, const SessionPeer& peer);

}  // namespace qeltra::gateway
