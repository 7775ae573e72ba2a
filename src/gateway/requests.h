// SPDX-License-Identifier: GPL-3.0-or-later
// One request of a user, the same in every mode: the line as typed, read into words; one run of
// qeltra for the station through a Runner, paced; the reply relayed in the host's line ends;
// and the request's line in the log, written once the reply has been sent or its sending has
// failed, so that the log says which.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "gateway/host_text.h"
#include "gateway/limits.h"
#include "gateway/log.h"
#include "gateway/pacing.h"
#include "gateway/runner.h"
#include "gateway/user_line.h"

namespace qeltra::gateway {

// How a mode's host takes the lines around the requests.
enum class Dialogue {
    Session,     // the interactive session: a prompt after each reply, blank lines unanswered
    FbbSession,  // FBB, a run of the gateway per line: a blank line gets the prompt too
    Single,      // --once: one request and no prompt; nothing typed asks for the menu
};

// What came of one line.
struct LineOutcome {
    bool goes_on = true;   // false: the user quit, BR Q was answered, or the host is gone
    bool request = false;  // the line was a request, and has its line in the log
    bool ok = true;        // nothing went wrong: no overlong line, a request answered and sent
};

// Sends text (in the host's line ends) to the host: false when it could not.
using SendText = std::function<bool(std::string_view)>;

// The requests of one station in one session (in FBB's case, one line's process). Runs that
// qeltra ended with one of its failures are counted: the log shows the first as it came and
// the number of the rest at the end, rather than a line each, as a user can repeat a failing
// request as often as they like.
class Requests {
  public:
    // `key` must be a station key; `peer` names the other end of a TCP connection ("" when
    // none) for the log.
    Requests(Runner& runner, const Log& log, const HostProfile& host, Dialogue dialogue,
             std::string key, std::string peer = "");
    Requests(const Requests&) = delete;
    Requests& operator=(const Requests&) = delete;
    ~Requests();

    // Each run waits for its turn (without, runs are not paced).
    void pace_with(RunTurns& turns) { turns_ = &turns; }
    // After each request, a new station is counted once its entries appear.
    void count_with(StationAdmission& admission) { admission_ = &admission; }

    // One line the user typed (`overlong`: one over MAX_LINE, its text not kept): answered,
    // the answer sent, and a request logged after its sending.
    LineOutcome take_line(std::string_view line, bool overlong, const SendText& send);

  private:
    Runner& runner_;           // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    const Log& log_;           // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    const HostProfile& host_;  // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    RunTurns* turns_ = nullptr;
    StationAdmission* admission_ = nullptr;
    Dialogue dialogue_;
    std::string key_;
    std::string peer_;
    long long failures_ = 0;
};

}  // namespace qeltra::gateway
