// SPDX-License-Identifier: GPL-3.0-or-later
// The routine lines of the gateway's log, one per session start and end and one per request,
// written by the sessions and read back by `--stats` (stats.h): both sides take their words
// from here.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace qeltra::gateway {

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
