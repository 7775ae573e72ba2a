// SPDX-License-Identifier: GPL-3.0-or-later
// The log's lines, the same on every system; where they go is in the system halves.
#include "gateway/log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "text/characters.h"

namespace qeltra::gateway {

// Builds the log's lines as plain strings and hands finished messages to put with a level that
// separates problems from routine lines. The line builders share a few helpers: shown_text quotes
// and escapes what a peer sent, shown_seconds formats durations, and from_peer adds the optional
// ending. None of them keeps state.
void Log::write(std::string_view station, std::string_view message) const {
    put(Level::problem, station, message);
}

void Log::note(std::string_view station, std::string_view message) const {
    put(Level::routine, station, message);
}

namespace {

constexpr long long MILLISECONDS_PER_SECOND = 1000;

}  // namespace

std::string log_time_stamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // floor rounds towards the past, so even a time before 1970 leaves a time of day from 0 to
    // just under 24 hours.
    const auto day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(when - day)};
    std::array<char, 32> text{};
    static_cast<void>(std::snprintf(
        text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count())));
    return text.data();
}

std::string shown_text(std::string_view text, std::size_t limit) {
    std::string shown = "\"";
    // The limit counts bytes of the input, not of the result: an escaped byte takes four
    // characters.
    for (const char c : text.substr(0, limit)) {
        if (!is_printable(c) || c == '"' || c == '\\') {
            // Where char is signed, byte 0xE9 would reach %X as a negative int and print as
            // FFFFFFE9; unsigned, it gives \xE9.
            const auto byte = static_cast<unsigned char>(c);
            std::array<char, 8> hex{};
            static_cast<void>(std::snprintf(hex.data(), hex.size(), "\\x%02X", byte));
            shown += hex.data();
        } else {
            shown += c;
        }
    }
    shown += '"';
    // The dots stand outside the closing quote, so they cannot be mistaken for dots the peer sent.
    if (text.size() > limit) {
        shown += "...";
    }
    return shown;
}

std::string shown_seconds(std::chrono::steady_clock::duration duration) {
    // The cast drops the rest of a millisecond: 1234.9 ms becomes 1234, shown as "1.234".
    const long long milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    std::array<char, 32> text{};
    static_cast<void>(std::snprintf(text.data(), text.size(), "%lld.%03lld",
                                    milliseconds / MILLISECONDS_PER_SECOND,
                                    milliseconds % MILLISECONDS_PER_SECOND));
    return text.data();
}

std::string from_peer(const std::string& peer) {
    return peer.empty() ? std::string() : " from " + peer;
}

std::string request_line(std::string_view verb, RequestOutcome outcome,
                         std::chrono::steady_clock::duration took, const std::string& peer) {
    const std::string_view how = outcome == RequestOutcome::Ok       ? ": ok in "
                                 : outcome == RequestOutcome::Failed ? REQUEST_FAILED
                                                                     : REQUEST_NOT_SENT;
    return std::string(REQUEST) + shown_text(verb, SHOWN_VERB) + std::string(how) +
           shown_seconds(took) + " s" + from_peer(peer);
}

std::string refused_call_sign_line(std::string_view call, const std::string& peer) {
    // The count is of the whole call sign: one of 40 bytes shows its first 16, then "... (40
    // bytes)".
    return std::string(REFUSED_CALL_SIGN) + " " + shown_text(call, SHOWN_CALL_SIGN) + " (" +
           std::to_string(call.size()) + " bytes)" + from_peer(peer);
}

std::string refused_overlong_call_sign_line(std::size_t limit, const std::string& peer) {
    return std::string(REFUSED_CALL_SIGN) + ": a line over " + std::to_string(limit) + " bytes" +
           from_peer(peer);
}

}  // namespace qeltra::gateway
