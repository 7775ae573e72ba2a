// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/stats.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "gateway/activity_log.h"

namespace qeltra::gateway {

namespace {

constexpr std::string_view PROGRAM = "qeltra-gateway";
constexpr std::size_t DATE_SIZE = 10;  // YYYY-MM-DD
// The call-sign column for refused call signs, which name no station.
constexpr std::string_view REFUSED = "(refused)";
constexpr std::string_view ALL = "(all)";

// One line of the table. `failed` is a part of `requests`, not an addition to it.
struct Counts {
    long long sessions = 0;
    long long requests = 0;
    long long failed = 0;
    long long refused = 0;

    Counts& operator+=(const Counts& other) {
        sessions += other.sessions;
        requests += other.requests;
        failed += other.failed;
        refused += other.refused;
        return *this;
    }
};

// Checks the shape only: dashes at positions 4 and 7, digits at the other eight. What follows the
// date is left alone, so a time may be joined to it.
bool is_date(std::string_view text) {
    if (text.size() < DATE_SIZE) {
        return false;
    }
    for (std::size_t i = 0; i < DATE_SIZE; ++i) {
        const bool dash = i == 4 || i == 7;
        // isdigit needs the cast: a negative char would be undefined behaviour.
        if (dash ? text[i] != '-' : std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
    }
    return true;
}

// The message of a gateway log line, after "qeltra-gateway: " or "qeltra-gateway[PID]: ";
// nothing when the line is no such line.
std::optional<std::string_view> message_of(std::string_view line) {
    const auto at = line.find(PROGRAM);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = line.substr(at + PROGRAM.size());
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(close + 1);
    }
    // substr shortens its count at the end of the text, so a line that stops right after the name
    // is refused here without an exception.
    if (rest.substr(0, 2) != ": ") {
        return std::nullopt;
    }
    return rest.substr(2);
}

// Adds one log line to `table`, whose key is the day and the call sign. A line that does not fit
// returns before an entry is made, so it leaves no empty row.
void count_line(std::string_view line,
                std::map<std::pair<std::string, std::string>, Counts>& table) {
    if (!is_date(line)) {
        return;
    }
    const auto message = message_of(line);
    if (!message) {
        return;
    }
    const std::string day(line.substr(0, DATE_SIZE));
    // Tested before the call sign is looked for, since refusals share one row per day.
    if (message->substr(0, REFUSED_CALL_SIGN.size()) == REFUSED_CALL_SIGN) {
        ++table[{day, std::string(REFUSED)}].refused;
        return;
    }
    const auto colon = message->find(": ");
    // What stands before the first ": " counts as a call sign only when it is not empty and has no
    // blank. This keeps ordinary messages that hold a colon out of the table.
    if (colon == std::string_view::npos || colon == 0 ||
        message->substr(0, colon).find(' ') != std::string_view::npos) {
        return;
    }
    const std::string_view what = message->substr(colon + 2);
    if (what.substr(0, SESSION_STARTED.size()) == SESSION_STARTED) {
        ++table[{day, std::string(message->substr(0, colon))}].sessions;
    } else if (what.substr(0, REQUEST.size()) == REQUEST) {
        Counts& counts = table[{day, std::string(message->substr(0, colon))}];
        ++counts.requests;
        if (what.find(REQUEST_FAILED) != std::string_view::npos) {
            ++counts.failed;
        }
    }
}

std::string row(std::string_view day, std::string_view call, const Counts& counts) {
    std::array<char, 128> text{};
    // The views need not end in a zero byte, so their lengths go along as precisions. The widths
    // must match the heading in summarise_log.
    static_cast<void>(std::snprintf(
        text.data(), text.size(), "%-10.*s  %-12.*s %9lld %9lld %7lld %8lld\n",
        static_cast<int>(day.size()), day.data(), static_cast<int>(call.size()), call.data(),
        counts.sessions, counts.requests, counts.failed, counts.refused));
    return text.data();
}

}  // namespace

// Reads the whole log before writing anything, so its lines may come in any order. A log with
// nothing to count gives the heading alone.
std::string summarise_log(std::istream& log) {
    std::map<std::pair<std::string, std::string>, Counts> table;
    std::string line;
    while (std::getline(log, line)) {
        count_line(line, table);
    }
    std::string text = "day         call sign     sessions  requests  failed  refused\n";
    std::string day;
    Counts total;
    for (const auto& [key, counts] : table) {
        // The map sorts by day first, so a new day means the one before is complete: its total is
        // written and the sum starts again.
        if (key.first != day) {
            if (!day.empty()) {
                text += row(day, ALL, total);
            }
            day = key.first;
            total = Counts{};
        }
        text += row(key.first, key.second, counts);
        total += counts;
    }
    // No later day follows to write the last day's total, so it is written here.
    if (!day.empty()) {
        text += row(day, ALL, total);
    }
    return text;
}

}  // namespace qeltra::gateway
