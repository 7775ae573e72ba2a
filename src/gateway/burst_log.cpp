// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/burst_log.h"

#include <algorithm>
#include <utility>

namespace qeltra::gateway {

namespace {

// More reasons than the listener has would be a mistake; past them, the oldest is logged and
// forgotten, so the list stays bounded.
constexpr std::size_t MAX_REASONS = 16;

}  // namespace

BurstLog::BurstLog(const Log& log, std::string verb, std::string things,
                   std::chrono::seconds window)
    : log_(log), verb_(std::move(verb)), things_(std::move(things)), window_(window) {}

// Counts still open are written here, so the log passed in must outlive this object.
BurstLog::~BurstLog() {
    const auto now = std::chrono::steady_clock::now();
    for (Burst& burst : bursts_) {
        flush(burst, now);
    }
}

void BurstLog::flush(Burst& burst, std::chrono::steady_clock::time_point now) {
    if (burst.counted == 0) {
        return;
    }
    // Rounded up and at least 1: 9.2 s reads as 10, and a burst flushed at once as 1.
    const auto seconds =
        std::max<long long>(1, std::chrono::ceil<std::chrono::seconds>(now - burst.since).count());
    log_.write("", verb_ + " " + std::to_string(burst.counted) + " " + things_ + " in " +
                       std::to_string(seconds) + " s: " + burst.reason);
    burst.counted = 0;
}

void BurstLog::add(const std::string& reason, const std::string& first,
                   std::chrono::steady_clock::time_point now) {
    // Windows that are over are closed first, so that a burst gone quiet is not found below and
    // this event is logged in full.
    tend(now);
    const auto found = std::find_if(bursts_.begin(), bursts_.end(),
                                    [&](const Burst& burst) { return burst.reason == reason; });
    if (found != bursts_.end()) {
        ++found->counted;
        return;
    }
    // New bursts go to the back, so the front is the oldest; its count is written before it is
    // erased, or it would be lost.
    if (bursts_.size() >= MAX_REASONS) {
        flush(bursts_.front(), now);
        bursts_.erase(bursts_.begin());
    }
    log_.write("", first);
    bursts_.push_back({reason, now, 0});
}

// With a 10 s window and events at 0, 1 and 2 s, a call at 10 s logs a count of 2 and starts a new
// window; if nothing more comes, a call at 20 s removes the burst.
void BurstLog::tend(std::chrono::steady_clock::time_point now) {
    std::erase_if(bursts_, [&](Burst& burst) {
        if (now - burst.since < window_) {
            return false;
        }
        // Read before the flush, which sets the count to zero.
        const bool quiet = burst.counted == 0;
        flush(burst, now);
        burst.since = now;
        return quiet;
    });
}

}  // namespace qeltra::gateway
