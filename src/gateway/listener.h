// SPDX-License-Identifier: GPL-3.0-or-later
// The gateway's own TCP listener, for a quick start and for systems without inetd or systemd:
// one loop, the same on every system, over the system's sockets and sessions (system/). It
// reads each connection's call sign itself, without waiting, and only then spends a session
// (a process on POSIX, a thread on Windows) on it; it turns away what it cannot serve, reads
// its settings again when asked, looks through the directory between connections, and ends
// its sessions within a deadline when it stops.
#pragma once

#include <functional>
#include <string>

#include "gateway/log.h"
#include "gateway/runner.h"

namespace qeltra::gateway {

// Reads the settings again (SIGHUP on POSIX): the settings for the sessions started after it,
// or nothing when they are kept as they were, which it logs with the reason.
using RereadSettings = std::function<bool(RunSettings&)>;

// Listens on `address` ([ADDRESS:]PORT, the address 127.0.0.1 when left out) until a stop
// signal (SIGTERM or SIGINT on POSIX, Ctrl+C or Ctrl+Break on Windows), then tells the running
// sessions to end and waits for them a bounded time. Returns the exit status: 1 when it cannot
// listen.
int serve_listener(const std::string& address, const RunSettings& settings, const Log& log,
                   const RereadSettings& reread = {});

}  // namespace qeltra::gateway
