// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/pacing.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "gateway/messages.h"

namespace qeltra::gateway {

// The bucket starts full, so a new session can use its whole burst at once; the floor of 1 keeps
// the division by rate_ sound.
RunPacing::RunPacing(int rate, int burst, Clock::time_point start)
    : rate_(std::max(rate, 1)), burst_(std::max(burst, 1)), turns_(burst_), last_(start) {}

RunPacing::Clock::duration RunPacing::take_turn(Clock::time_point now) {
    if (now > last_) {
        const std::chrono::duration<double> passed = now - last_;
        turns_ = std::min(burst_, turns_ + passed.count() * rate_);
        last_ = now;
    }
    // The turn is taken even when none is left, so the debt queues later runs: at rate 5 and burst
    // 10, the eleventh immediate call waits 0.2 s, the twelfth 0.4 s.
    turns_ -= 1;
    if (turns_ >= 0) {
        return Clock::duration::zero();
    }
    // Rounded up, so a tiny debt never becomes the zero that means no wait.
    return std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(-turns_ / rate_));
}

RunTurns::RunTurns(int rate, int burst)
    : rate_(rate), pacing_(rate, burst, RunPacing::Clock::now()) {}

std::string RunTurns::wait_for_turn() {
    const auto wait = pacing_.take_turn(RunPacing::Clock::now());
    if (wait == RunPacing::Clock::duration::zero()) {
        told_ = false;
        return {};
    }
    std::this_thread::sleep_for(wait);
    return std::exchange(told_, true) ? std::string() : slow_down(rate_);
}

}  // namespace qeltra::gateway
