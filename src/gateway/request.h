// SPDX-License-Identifier: GPL-3.0-or-later
// One request of a user, the same in every mode: the line as typed (at most MAX_LINE
// characters), read into words; the station's key from its call sign; one run of qeltra for
// the station, through a Runner (the seam the tests replace), paced; the reply relayed in the
// host's line ends; and the request's line in the log, written once the reply has been sent or
// its sending has failed, so that the log says which.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/connection.h"
#include "gateway/housekeeping.h"
#include "gateway/log.h"
#include "gateway/system.h"

namespace qeltra::gateway {

// ---- The station ----------------------------------------------------------------------------
// The station a session serves, from the call sign the host hands over.

// A call sign with SSID is at most 6 + 1 + 2 characters on AX.25; some hosts allow longer names
// (a 7-letter call, a telnet user name). Anything longer is no call sign.
inline constexpr std::size_t MAX_CALL_SIGN = 12;

// The call sign in the form that names the station's session files: upper case, surrounding
// blanks dropped, the SSID as its number ("-0" and "-00" are the same station as no SSID, "-05"
// is "-5"). Nothing when the text is empty, too long or holds anything but letters, digits and
// '-': such a name could point outside the working directory, or two different names would
// come out as one key. Nothing either for a device name of Windows (CON, PRN, AUX, NUL, COM0 to
// COM9, LPT0 to LPT9, in any case, with or without an SSID), on every system.
std::optional<std::string> station_key(std::string_view call_sign);

// ---- One run of qeltra ----------------------------------------------------------------------
// As a separate process in the working directory, and the reply it leaves in KEY.OUT.

struct RunSettings {
    std::string program;    // absolute path of qeltra
    std::string directory;  // the working directory every run shares
    // A run takes milliseconds; one that takes this long is stuck and is stopped.
    // The station lock waited for counts in it: a run ends this long after its request came.
    std::chrono::seconds time_limit{10};
    // One session's runs: this many a second on average, and up to `burst` at once.
    int rate = 5;
    int burst = 10;
    // KEY.ASK files unused for this many days are removed (0: never).
    int ask_expiry_days = 30;
    // KEY.ASK files the directory may hold, and new stations one peer may make an hour, before
    // a new station is turned away (0: no limit); sessions one peer may have at once in the
    // listener. Loopback peers are not limited one by one (peer_group).
    long long max_entries = 10000;
    int peer_stations = 20;
    int peer_sessions = 10;
    // With a flag, a run still going when a stop signal sets it is ended then.
    const StopFlag* stop = nullptr;
};

struct Answer {
    std::string reply;      // KEY.OUT as qeltra left it, CR LF lines; may be empty
    bool complete = false;  // qeltra answered and exited with status 0
    bool cut = false;       // KEY.OUT was longer than MAX_REPLY: the reply is its start
    std::string problem;    // for the log when not complete
    // Not complete because qeltra ended the run with one of its failures (status 1), most often
    // on the user's input: one a user can repeat as often as they like.
    bool qeltra_failed = false;
};

// The reply file is read up to this size; a help file longer than this is cut there.
inline constexpr std::size_t MAX_REPLY = std::size_t{1} << 20;
// The most a run may write to any one file (POSIX only): room for a reply longer than is relayed,
// which is cut, and for ERROR.LOG, which qeltra begins afresh at 1 MiB, with the entries of runs
// at once. A run that writes more (a help file that never ends) is ended there and apologised for.
inline constexpr std::uint64_t MAX_RUN_FILE_SIZE = std::uint64_t{4} * MAX_REPLY;

// Runs `qeltra @KEY [CALLER] *VERB words...` without a shell, with nothing to read, an empty
// environment and the working directory as its current directory. `key` must be a station key
// (station_key): it names files. `words` holds the verb first. Runs of the same key wait for
// each other, so that a station connected twice gets each reply once; a run that cannot have
// the lock within its time limit is not made. The reply file is removed once read.
Answer run_qeltra(const RunSettings& settings, std::string_view key,
                  const std::vector<std::string>& words);

// How fast one session may have qeltra run: a steady rate with a small burst (a token bucket),
// so that a user who pastes a few lines is answered at once and a flood of lines waits.
class RunPacing {
  public:
    using Clock = std::chrono::steady_clock;

    // `rate` runs a second on average; up to `burst` at once after a pause. Both at least 1.
    RunPacing(int rate, int burst, Clock::time_point start);

    // Takes the turn of one run asked for at `now`: how long it has to wait for it (zero when
    // it may start at once). Turns are given in the order they are asked for.
    Clock::duration take_turn(Clock::time_point now);

  private:
    double rate_;
    double burst_;
    double turns_;  // turns in hand; below zero, owed to runs already waiting
    Clock::time_point last_;
};

// ---- The user's line and its request --------------------------------------------------------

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
    // One run for the station `key` (a station key), `words` the verb first.
    virtual Answer run(std::string_view key, const std::vector<std::string>& words) = 0;
    // Whether the station may be served before its first request: the line that tells the user
    // why not (CR LF), "" when it may. `group` is the peer's (peer_group), "" when it is not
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
// limits on new stations and on the entries of the directory (housekeeping.h).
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
