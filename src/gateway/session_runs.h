// SPDX-License-Identifier: GPL-3.0-or-later
// What the requests of one session share: the station, the pace of its runs, and the count of
// runs qeltra ended with one of its failures. The log shows the first of them as it came and
// counts the rest when the session ends, rather than a line each: a user can repeat a failing
// request as often as they like.
#pragma once

#include <string>

#include "gateway/log.h"
#include "gateway/qeltra_run.h"
#include "gateway/run_pacing.h"

namespace qeltra::gateway {

class SessionRuns {
  public:
    // `key` must be a station key (call_sign.h).
    SessionRuns(const RunSettings& settings, const Log& log, std::string key);
    SessionRuns(const SessionRuns&) = delete;
    SessionRuns& operator=(const SessionRuns&) = delete;
    ~SessionRuns();

    // Waits for the next run's turn. True when it had to wait and the user has not been told
    // since runs last started at once: then the user is told, once.
    bool wait_for_turn();
    // One more run that qeltra ended with a failure; true for the session's first, which the
    // log shows.
    bool count_failure() { return ++failures_ == 1; }

    [[nodiscard]] const RunSettings& settings() const { return settings_; }
    [[nodiscard]] const Log& log() const { return log_; }
    [[nodiscard]] const std::string& key() const { return key_; }

  private:
    const RunSettings& settings_;  // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    const Log& log_;               // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    std::string key_;
    RunPacing pacing_;
    bool told_ = false;
    long long failures_ = 0;
};

}  // namespace qeltra::gateway
