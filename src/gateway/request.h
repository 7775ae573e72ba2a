// SPDX-License-Identifier: GPL-3.0-or-later
// One request of a user, the same in every mode: the line as typed (at most MAX_LINE
// characters), read into words; one run of qeltra for the station; the reply relayed in the
// host's line ends; and the request's line in the log, written once the reply has been sent or
// its sending has failed, so that the log says which.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/host_profile.h"
#include "gateway/log.h"
#include "gateway/qeltra_run.h"
#include "gateway/run_pacing.h"
#include "gateway/station_admission.h"
#include "gateway/station_record.h"

namespace qeltra::gateway {

enum class LineKind {
    Nothing,  // blank, or a node's keepalive: no answer at all
    Quit,     // B, BYE, QUIT or EXIT: the session ends
    Request,  // one run of qeltra
};

struct UserLine {
    LineKind kind = LineKind::Nothing;
    // For a request: the verb (empty for a bare "BR") and the words after it, as typed.
    std::vector<std::string> words;
    // BR Q clears the user's entries and, as the menu says, quits: the session ends after its
    // reply.
    bool ends_session = false;
};

// Words are separated by blanks, tabs and zero bytes; a leading "BR" is optional; letters may
// be in any case. HELP or ? alone asks for the help file, as BR H does.
UserLine read_user_line(std::string_view line);

// The line of a host that passes the user's words as separate arguments: the words with one
// blank between each two, as the length rule counts them.
std::string line_of_words(std::vector<std::string>::const_iterator begin,
                          std::vector<std::string>::const_iterator end);

bool equals_ignoring_case(std::string_view text, std::string_view upper);

// How the runs of qeltra are made: the seam the tests replace.
class Runner {
  public:
    Runner() = default;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;
    virtual ~Runner() = default;
    // Waits for the next run's turn. What the user is told when it had to wait and they have
    // not been told since runs last started at once (CR LF lines); "" when nothing.
    virtual std::string wait_for_turn() = 0;
    // One run for the station `key` (a station key, call_sign.h), `words` the verb first.
    virtual Answer run(std::string_view key, const std::vector<std::string>& words) = 0;
    // Whether the station may be served before its first request: the line that tells the user
    // why not (CR LF), "" when it may. `group` is the peer's (peer_group.h), "" when it is not
    // limited one by one.
    virtual std::string admit(const Log& /*log*/, std::string_view /*key*/,
                              const std::string& /*group*/) {
        return {};
    }
    // After each request of the station admitted.
    virtual void after_request() {}
    // A refusal of a session or a request before it ran, `first` its log line for `station`
    // (may be empty). Here a line each; the real runs log each kind once per burst.
    virtual void log_refusal(const Log& log, RefusalKind /*kind*/, std::string_view station,
                             const std::string& first) {
        log.write(station, first);
    }
};

// The real runs: run_qeltra, paced at the settings' rate and burst; a station admitted by the
// limits on new stations and on the entries of the directory (station_admission.h).
class QeltraRunner final : public Runner {
  public:
    explicit QeltraRunner(const RunSettings& settings);
    std::string wait_for_turn() override;
    Answer run(std::string_view key, const std::vector<std::string>& words) override;
    std::string admit(const Log& log, std::string_view key, const std::string& group) override;
    void after_request() override;
    void log_refusal(const Log& log, RefusalKind kind, std::string_view station,
                     const std::string& first) override;

  private:
    const RunSettings& settings_;  // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    RunPacing pacing_;
    bool told_ = false;
    std::optional<StationAdmission> admission_;
};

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

    // One line the user typed (`overlong`: one over MAX_LINE, its text not kept): answered,
    // the answer sent, and a request logged after its sending.
    LineOutcome take_line(std::string_view line, bool overlong, const SendText& send);

  private:
    Runner& runner_;           // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    const Log& log_;           // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    const HostProfile& host_;  // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    Dialogue dialogue_;
    std::string key_;
    std::string peer_;
    long long failures_ = 0;
};

}  // namespace qeltra::gateway
