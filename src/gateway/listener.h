// SPDX-License-Identifier: GPL-3.0-or-later
// The gateway's own TCP listener, for a quick start and for systems without inetd or systemd:
// a session per connection, each in a process of its own (POSIX) or a thread of its own
// (Windows).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "gateway/connection.h"
#include "gateway/log.h"
#include "gateway/qeltra_run.h"

namespace qeltra::gateway {

// At most this many sessions at once; a connection beyond them is told so and closed, after a
// moment in which what it sends is read and dropped, so that the closing does not reset the
// connection before the peer has read why.
inline constexpr int MAX_SESSIONS = 100;
// How long a turned-away connection is given to read why before it is closed, and how many
// wait so at once: with more, the oldest is closed anyway.
inline constexpr std::chrono::seconds TURN_AWAY_TIME{2};
inline constexpr std::size_t MAX_TURNED_AWAY = 32;

// Listens on `address` ([ADDRESS:]PORT, the address 127.0.0.1 when left out) until SIGTERM or
// SIGINT (POSIX, where the running sessions are told to end and waited for a bounded time),
// Ctrl+C or Ctrl+Break (Windows, where the gateway ends when the running sessions have).
// Returns the exit status: 1 when it cannot listen.
// On SIGHUP (POSIX) `reread` updates the settings for the sessions started after it; it logs
// why and returns false when it keeps them as they were.
using RereadSettings = std::function<bool(RunSettings&, SessionLimits&)>;
int serve_listener(const std::string& address, const RunSettings& settings,
                   const SessionLimits& limits, const Log& log, const RereadSettings& reread = {});

}  // namespace qeltra::gateway
