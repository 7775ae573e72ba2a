// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/door_refusal.h"

#include <chrono>

#include "gateway/listener.h"
#include "gateway/messages.h"
#include "gateway/station_record.h"

namespace qeltra::gateway {

// Decides whether a new connection is turned away, and passes the refusal counts kept in the
// shared record to the log. The limit on all sessions is tested before the peer's own, so a peer
// over both is told the first.
std::optional<DoorRefusal> door_refusal(int running, int of_group, const std::string& group,
                                        const sockaddr_storage& peer, int per_peer) {
    if (running >= MAX_SESSIONS) {
        const std::string reason = std::to_string(MAX_SESSIONS) + " sessions running";
        return DoorRefusal{BUSY, reason, "refused a connection: " + reason};
    }
    // With per_peer at 3, a peer with 2 sessions gets a third and is refused a fourth. An empty
    // group skips this test.
    if (!group.empty() && of_group >= per_peer) {
        const std::string reason = std::to_string(per_peer) + " sessions from one address";
        return DoorRefusal{PEER_BUSY, reason,
                           "refused a connection from " + describe_address(peer) + ": " + reason};
    }
    return std::nullopt;
}

void log_station_refusals(const std::string& directory, const Log& log, bool all) {
    for (const std::string& line :
         take_refusal_lines(directory, std::chrono::system_clock::now(), all)) {
        log.write("", line);
    }
}

DoorLog::DoorLog(const Log& log)
    : refused(log, "refused", "connections"),
      failed_accepts(log, "cannot accept", "connections"),
      failed_starts(log, "cannot start", "sessions"),
      next_station_refusals(std::chrono::steady_clock::now()) {}

void DoorLog::tend(const std::string& directory, const Log& log) {
    refused.tend();
    failed_accepts.tend();
    failed_starts.tend();
    // The listener's own bursts are tended on every call, the shared record only once per
    // BURST_WINDOW; the first call reads it at once.
    if (const auto now = std::chrono::steady_clock::now(); now >= next_station_refusals) {
        next_station_refusals = now + BURST_WINDOW;
        log_station_refusals(directory, log, false);
    }
}

}  // namespace qeltra::gateway
