// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/messages.h"

namespace qeltra::gateway {

// Builds the user texts that carry a number or a call sign, each as one line with its CR LF at the
// end.
std::string line_too_long(std::size_t limit) {
    return "Line too long (at most " + std::to_string(limit) + " characters): ignored.\r\n";
}

namespace {

// "10 min" or "90 s".
std::string duration_text(long long seconds) {
    constexpr long long MINUTE = 60;
    // Only whole minutes are shown as such, and there are no hours: 7200 gives "120 min", 3601
    // gives "3601 s".
    return seconds % MINUTE == 0 ? std::to_string(seconds / MINUTE) + " min"
                                 : std::to_string(seconds) + " s";
}

}  // namespace

std::string idle_goodbye(long long seconds) {
    return "No input for " + duration_text(seconds) + ": goodbye.\r\n";
}

std::string session_over(long long seconds) {
    return "A session lasts at most " + duration_text(seconds) + ": goodbye.\r\n";
}

std::string already_connected(std::string_view call) {
    // The view is copied into a string first because the + chain joins strings.
    return "Sorry, " + std::string(call) +
           " is already connected here; one session per call sign at a time.\r\n";
}

std::string reply_cut(std::size_t limit) {
    constexpr std::size_t KIB = 1024;
    // The division rounds down: a limit of 1536 bytes would be shown as 1 KiB, one below 1024 as
    // 0.
    return "(The reply is longer than " + std::to_string(limit / KIB) +
           " KiB: the rest is left out.)\r\n";
}

std::string slow_down(int rate) {
    return "Slow down: at most " + std::to_string(rate) +
           " requests a second; the rest wait their turn.\r\n";
}

}  // namespace qeltra::gateway
