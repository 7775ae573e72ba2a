// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/session_runs.h"

#include <thread>
#include <utility>

namespace qeltra::gateway {

SessionRuns::SessionRuns(const RunSettings& settings, const Log& log, std::string key)
    : settings_(settings),
      log_(log),
      key_(std::move(key)),
      pacing_(settings.rate, settings.burst, RunPacing::Clock::now()) {}

SessionRuns::~SessionRuns() {
    // The count leaves out the first failure: 2 failures give "1 more run", 3 give "2 more runs",
    // and a single one adds no line.
    if (failures_ > 1) {
        log_.write(key_, std::to_string(failures_ - 1) +
                             (failures_ == 2 ? " more run" : " more runs") +
                             " ended with a failure of qeltra's in this session");
    }
}

bool SessionRuns::wait_for_turn() {
    const auto wait = pacing_.take_turn(RunPacing::Clock::now());
    if (wait == RunPacing::Clock::duration::zero()) {
        told_ = false;
        return false;
    }
    std::this_thread::sleep_for(wait);
    // True only for the first delayed run in a row; a run that need not wait clears told_, so the
    // next delay is announced again.
    return !std::exchange(told_, true);
}

}  // namespace qeltra::gateway
