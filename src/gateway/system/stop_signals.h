// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that stop the gateway, and the one that asks its listener to read its settings
// again. Their handlers only set a flag; every wait on a peer, on a run of qeltra and on the
// listener's next event looks at it, so that a session ends its run, tells the user and logs
// its end, and the listener ends after its sessions.
#pragma once

#include <chrono>
#include <csignal>

namespace qeltra::gateway {

// Nonzero once a stop signal has come. A wait given the flag gives up when it is set.
using StopFlag = volatile std::sig_atomic_t;

// Once the flag is set, what is still to be written to a peer (the last of a reply and the
// goodbye) gets this long at the most: the peer may be gone, and whoever stops the gateway
// waits for it.
inline constexpr std::chrono::seconds PARTING_TIME{2};

// POSIX: makes SIGTERM and SIGINT, and SIGHUP when `hang_up` (a session whose host has hung
// up), set the flag instead of ending the process. The handler does not restart the call it
// interrupts, so a wait under way returns at once. Windows: the first Ctrl+C or Ctrl+Break
// (or the console's closing) sets the flag; a second one ends the gateway at once.
void watch_stop_signals(bool hang_up);

// The flag the handler sets.
const StopFlag& stop_flag();

// POSIX: SIGHUP asks the listener to read its settings again (the listener's sessions keep
// their own hang-up handling). Windows has no such signal: there the sysop restarts the
// listener to change its settings, and the request never comes.
void watch_reread_signal();

// Whether a reread was asked for since the last call; the request is taken.
bool take_reread_request();

}  // namespace qeltra::gateway
