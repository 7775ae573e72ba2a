// SPDX-License-Identifier: GPL-3.0-or-later
// The gateway's log: where it tells the sysop what went wrong, and the routine lines of its
// sessions and requests that `--stats` (stats.h) reads back. It goes to standard error, or on
// POSIX to the system log (the journal) when standard error is the user's connection, as it is
// under inetd and ax25d, or could be the user's terminal, or is a socket. A system with no log
// (nothing on /dev/log) gets the lines on standard error all the same where that is open and
// not the user's connection; never to the user. Events that come by the thousand a second are
// logged once per burst with a count (BurstLog, limits.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "process/system_error.h"

namespace qeltra::gateway {

class Log {
  public:
    // `user_on_output`: standard output goes to the user, so standard error must not be the
    // same file.
    explicit Log(bool user_on_output);
    // A problem: a line starting with the time stamp (log_time_stamp) on standard error, a
    // warning in the system log.
    void write(std::string_view station, std::string_view message) const;
    // The same for the routine lines (a session's start and end, a request and its outcome):
    // information rather than a warning in the system log.
    void note(std::string_view station, std::string_view message) const;

  private:
    enum class Level { problem, routine };
    // The line, where the system's half (posix/log_sink.cpp, win32/log_sink.cpp) puts it.
    void put(Level level, std::string_view station, std::string_view message) const;

    bool to_syslog_ = false;
};

// What the system says about an error number, for the log.
using process::system_error_text;

// ---- The pieces of a line that do not depend on the system --------------------------------

// The time in UTC as 2026-12-25T08:11:38Z, the form every log line starts with on standard
// error and that `--stats` reads back.
std::string log_time_stamp(std::chrono::system_clock::time_point when);

// A peer's text in double quotes for the log: at most `limit` bytes of it, every byte outside
// printable ASCII (and the quote and backslash) as \xHH, and "..." after it when it was cut.
std::string shown_text(std::string_view text, std::size_t limit);

// Seconds with three decimals, for durations in the log: "0.012".
std::string shown_seconds(std::chrono::steady_clock::duration duration);

// ---- The routine lines, one per session start and end and one per request ------------------
// Written by the sessions and read back by `--stats`: both sides take their words from here.

inline constexpr std::string_view SESSION_STARTED = "session started";
inline constexpr std::string_view SESSION_ENDED = "session ended";
inline constexpr std::string_view REQUEST = "request ";
inline constexpr std::string_view REQUEST_FAILED = ": failed in ";
inline constexpr std::string_view REQUEST_NOT_SENT = ": not sent in ";
inline constexpr std::string_view REFUSED_CALL_SIGN = "refused the call sign";
// The end of the line that counts the rest of a burst of refused call signs:
// "refused 523 sessions in 10 s: not a call sign this service can take".
inline constexpr std::string_view REFUSED_CALL_SIGNS = "not a call sign this service can take";
// How much of a refused call sign or a verb the log shows.
inline constexpr std::size_t SHOWN_CALL_SIGN = 16;
inline constexpr std::size_t SHOWN_VERB = 8;

// " from ADDRESS:PORT", or nothing when the peer is not known (a pipe, a terminal, AX.25).
std::string from_peer(const std::string& peer);

// How a request ended: answered and its reply sent; qeltra did not answer in full (the reply
// sent with an apology); or the reply could not be sent, the host gone or taking nothing.
enum class RequestOutcome { Ok, Failed, NotSent };

// "request "VERB": ok in 0.012 s from PEER" ("failed in", "not sent in")
std::string request_line(std::string_view verb, RequestOutcome outcome,
                         std::chrono::steady_clock::duration took, const std::string& peer);

// "refused the call sign "..." (N bytes) from PEER"
std::string refused_call_sign_line(std::string_view call, const std::string& peer);

// "refused the call sign: a line over N bytes from PEER" (the line itself is not kept)
std::string refused_overlong_call_sign_line(std::size_t limit, const std::string& peer);

}  // namespace qeltra::gateway
