// SPDX-License-Identifier: GPL-3.0-or-later
// Events that can come by the thousand a second (connections turned away, failed forks, failed
// accepts) in a log that stays readable: the first of a burst is logged at once, the rest are
// counted and logged as one line a window ("refused 523 connections in 10 s: 100 sessions
// running"), never a line each.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "gateway/log.h"

namespace qeltra::gateway {

inline constexpr std::chrono::seconds BURST_WINDOW{10};

class BurstLog {
  public:
    // Lines of counts read "<verb> N <things> in T s: <reason>", say "refused" and
    // "connections".
    BurstLog(const Log& log, std::string verb, std::string things,
             std::chrono::seconds window = BURST_WINDOW);
    BurstLog(const BurstLog&) = delete;
    BurstLog& operator=(const BurstLog&) = delete;
    ~BurstLog();

    // One event for `reason` (a text of a few kinds, without a peer's address in it): `first`
    // is logged when it starts a burst of that reason; otherwise the event is counted.
    void add(const std::string& reason, const std::string& first,
             std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    // Logs the counts of the windows that are over; a window with nothing counted ends the
    // burst, so that the next event is logged at once again.
    void tend(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

  private:
    struct Burst {
        std::string reason;
        std::chrono::steady_clock::time_point since;
        long long counted = 0;
    };
    void flush(Burst& burst, std::chrono::steady_clock::time_point now);

    const Log& log_;
    std::string verb_;
    std::string things_;
    std::chrono::seconds window_;
    std::vector<Burst> bursts_;
};

}  // namespace qeltra::gateway
