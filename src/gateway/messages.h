// SPDX-License-Identifier: GPL-3.0-or-later
// The gateway's own texts, in CR LF lines like qeltra's replies (host_text converts both).
#pragma once

#include <string>
#include <string_view>

namespace qeltra::gateway {

inline constexpr std::string_view BANNER =
    "Qeltra: bearing, distance and grid locators.\r\n"
    "Type a BR command (BR alone for the menu, BR H for help); B ends.\r\n";
// Without a line end, so the user types on the same line.
inline constexpr std::string_view PROMPT = "BR> ";
inline constexpr std::string_view GOODBYE = "73, goodbye.\r\n";
inline constexpr std::string_view APOLOGY =
    "Sorry, Qeltra cannot answer just now; the sysop has been told.\r\n";
inline constexpr std::string_view NOT_A_CALL_SIGN =
    "Sorry, that is not a call sign this service can take.\r\n";
inline constexpr std::string_view BUSY = "Sorry, too many users at once; try again later.\r\n";
// To a peer that has as many sessions at once as one address may have.
inline constexpr std::string_view PEER_BUSY =
    "Sorry, too many sessions from your address at once; try again later.\r\n";
// To a station with no entries yet, while the directory holds as many as it may.
inline constexpr std::string_view NO_NEW_STATIONS =
    "Sorry, this service takes no new stations just now; try again later.\r\n";
// To a station with no entries yet from a peer that has made its most new stations this hour.
inline constexpr std::string_view TOO_MANY_NEW_STATIONS =
    "Sorry, too many new stations from your address; try again in an hour.\r\n";
// To a user who reached the gateway without a node in between, which would have sent the call
// sign at once. Without a line end, like the prompt.
inline constexpr std::string_view ASK_CALL_SIGN = "Your call sign: ";

std::string line_too_long(std::size_t limit);
std::string idle_goodbye(long long seconds);
std::string session_over(long long seconds);
std::string already_connected(std::string_view call);
std::string reply_cut(std::size_t limit);
// Said once when a user's requests come faster than their runs may.
std::string slow_down(int rate);
// A session's last line when a signal stops the gateway.
inline constexpr std::string_view STOPPING = "The service is stopping: goodbye.\r\n";
// To the user of a host when the gateway refuses to start (as root with no user to serve as,
// say): the sysop's reason is in the log.
inline constexpr std::string_view NOT_AVAILABLE =
    "Sorry, this service is not available now; the sysop has been told.\r\n";
inline constexpr std::string_view CANNOT_START_SESSION =
    "Sorry, the service cannot start a session just now; try again later.\r\n";

}  // namespace qeltra::gateway
