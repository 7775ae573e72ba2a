// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/log_text.h"

#include <array>
#include <cstdio>

namespace qeltra::gateway {

namespace {

// Builds the strings that go into log lines: a UTC time stamp, quoted peer text and a duration in
// seconds. The functions share no state. Numbers are formatted by snprintf into a zeroed local
// array, which is then copied into the returned string.
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char LAST_PRINTABLE = 0x7E;
constexpr long long MILLISECONDS_PER_SECOND = 1000;

}  // namespace

std::string log_time_stamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // Rounding down holds before 1970 too, so the time of day left over is never negative.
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
    for (const char c : text.substr(0, limit)) {
        // Where char is signed, 0xE9 would widen to a negative int and not print as E9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < FIRST_PRINTABLE || byte > LAST_PRINTABLE || c == '"' || c == '\\') {
            std::array<char, 8> hex{};
            static_cast<void>(std::snprintf(hex.data(), hex.size(), "\\x%02X", byte));
            shown += hex.data();
        } else {
            shown += c;
        }
    }
    shown += '"';
    // The limit counts bytes of the input: an escaped one takes four characters here. The dots
    // stand outside the quotes, apart from dots the peer sent.
    if (text.size() > limit) {
        shown += "...";
    }
    return shown;
}

std::string shown_seconds(std::chrono::steady_clock::duration duration) {
    // The cast cuts off: 12.9 ms shows as 0.012, and 1234 ms splits into 1 and 234 for 1.234.
    const long long milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    std::array<char, 32> text{};
    static_cast<void>(std::snprintf(text.data(), text.size(), "%lld.%03lld",
                                    milliseconds / MILLISECONDS_PER_SECOND,
                                    milliseconds % MILLISECONDS_PER_SECOND));
    return text.data();
}

}  // namespace qeltra::gateway
