// SPDX-License-Identifier: GPL-3.0-or-later
// How the listener runs work apart from its loop: a session per user, in a process of its own
// on POSIX (a crash or a hung run takes only that user's session down) and in a thread of its
// own on Windows; and how it ends them all within a deadline when it stops.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gateway/system/streams.h"

namespace qeltra::gateway {

using ApartId = std::int64_t;

// Starts `work` apart from the loop. On POSIX it runs in a forked process, which closes
// `loop_handles` first (the listener's sockets: nothing of the loop stays open in a session)
// and ends with work's status; `connection`, when given, is closed in the loop's process once
// the session has it. On Windows it runs in a thread, which closes `connection` when work
// ends. Nothing, and why in `problem`, when it cannot be started.
std::optional<ApartId> start_apart(std::function<int()> work,
                                   std::optional<StreamHandle> connection,
                                   const std::vector<StreamHandle>& loop_handles,
                                   std::string& problem);

// The work started apart that has ended since the last call.
std::vector<ApartId> reap_apart();

// After a stop: asks the work of `running` to end (POSIX: SIGTERM; Windows: the stop flag,
// which every wait of a session looks at), waits until `deadline` at the most for it, and
// ends what is left (POSIX: SIGKILL; Windows cannot end a thread safely, and the gateway's
// exit ends it). Returns how many were still running at the deadline.
std::size_t stop_apart(const std::vector<ApartId>& running,
                       std::chrono::steady_clock::time_point deadline);

}  // namespace qeltra::gateway
