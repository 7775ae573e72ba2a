// SPDX-License-Identifier: GPL-3.0-or-later
// Why a listener turns a connection away before it has a session, the same on every system:
// every session slot taken, or all the sessions one peer may have; and the refusals of new
// stations that the sessions counted (station_record.h), which the listener logs.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "gateway/burst_log.h"
#include "gateway/log.h"
#include "gateway/socket_address.h"

namespace qeltra::gateway {

struct DoorRefusal {
    std::string_view line;  // to the peer, CR LF
    std::string reason;     // for the log's count of a burst
    std::string first;      // the log line of the burst's first
};

// With `running` sessions of which `of_group` are of the peer's group (peer_group.h; "" when
// it is not limited one by one): why the peer is turned away, or nothing.
std::optional<DoorRefusal> door_refusal(int running, int of_group, const std::string& group,
                                        const sockaddr_storage& peer, int per_peer);

// The counts of the new stations the sessions refused, once their burst is over (`all`: every
// one, as the listener stops), to the log.
void log_station_refusals(const std::string& directory, const Log& log, bool all);

// What a listener turns away, in the log once per burst: connections refused at the door,
// accepts and session starts that failed; and, once a burst window, the sessions' refusals of
// new stations.
struct DoorLog {
    explicit DoorLog(const Log& log);
    // Between connections: the counts of the bursts that are over.
    void tend(const std::string& directory, const Log& log);

    BurstLog refused;
    BurstLog failed_accepts;
    BurstLog failed_starts;
    std::chrono::steady_clock::time_point next_station_refusals;
};

}  // namespace qeltra::gateway
