// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that ask the gateway to stop. Their handler only sets a flag; every wait on a
// peer, on a run of qeltra and on the listener's next connection looks at it, so that a session
// ends its run, tells the user and logs its end, and the listener ends after its sessions.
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

// Makes SIGTERM and SIGINT, and SIGHUP when `hang_up` (a session whose host has hung up), set
// the flag instead of ending the process. The handler does not restart the call it interrupts,
// so a wait under way returns at once. On Windows nothing is installed: there the listener's
// console handler stops it, and its sessions end by their own deadlines.
void watch_stop_signals(bool hang_up);

// The flag the handler sets.
const StopFlag& stop_flag();

}  // namespace qeltra::gateway
