// SPDX-License-Identifier: GPL-3.0-or-later
// The stop flag of a thread the listener starts apart (sessions.cpp). On POSIX a session is a
// process with a flag of its own, set by the listener's SIGTERM once it has logged how many it
// tells to end; here a session thread would share the console's flag with the listener and
// could end before the listener counts it. So a thread started apart looks at a flag of its
// own, which stop_apart sets.
#pragma once

#include "gateway/system/stop_signals.h"

namespace qeltra::gateway::win32 {

// Makes `flag` what stop_flag() gives in the calling thread from now on.
void use_stop_flag(const StopFlag& flag);

}  // namespace qeltra::gateway::win32
