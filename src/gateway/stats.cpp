// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/stats.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <optional>

#include "gateway/log.h"
#include "gateway/system/streams.h"
#include "text/characters.h"

namespace qeltra::gateway {

namespace {

// Reads a gateway log as a stream of bytes and turns it into a table of sessions, requests,
// failures and refusals per day and call sign. print_stats opens the input and hands it to
// print_log_summary, which passes blocks to LogSummary::feed; feed joins the pieces into lines and
// end_line gives each to count_line, which adds to table_. After the last block finish must run,
// or a last line without a newline is lost; only then is table() asked for the text. Output and
// errors are gathered in strings and printed at the end.
constexpr std::string_view PROGRAM = "qeltra-gateway";
constexpr std::size_t DATE_SIZE = 10;  // YYYY-MM-DD
// The call-sign column for refused call signs, which name no station.
constexpr std::string_view REFUSED = "(refused)";
constexpr std::string_view ALL = "(all)";

using Counts = LogSummary::Counts;

void add(Counts& total, const Counts& more) {
    total.sessions += more.sessions;
    total.requests += more.requests;
    total.failed += more.failed;
    total.refused += more.refused;
}

// The reading is done in pieces of this size.
constexpr std::size_t READ_SIZE = std::size_t{64} << 10U;
// journalctl's own lines among the entries: "-- No entries --", "-- Boot 1a2b... --".
constexpr std::string_view JOURNAL_NOTE = "-- ";

// Checks only the shape, digits with '-' at positions 4 and 7, so 9999-99-99 passes; text after
// the tenth character is ignored.
bool is_date(std::string_view text) {
    if (text.size() < DATE_SIZE) {
        return false;
    }
    for (std::size_t i = 0; i < DATE_SIZE; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != '-' : !is_digit(text[i])) {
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
    // Asking for two characters of a shorter rest just gives fewer, so a line that ends right
    // after the program name or the ']' is turned down here.
    if (rest.substr(0, 2) != ": ") {
        return std::nullopt;
    }
    return rest.substr(2);
}

// The count of a burst of refused call signs after its first, from the line that gives it
// ("refused 523 sessions in 10 s: not a call sign ..."); nothing for any other line.
std::optional<long long> refused_in_burst(std::string_view message) {
    constexpr std::string_view REFUSED_WORD = "refused ";
    if (message.substr(0, REFUSED_WORD.size()) != REFUSED_WORD ||
        !message.ends_with(REFUSED_CALL_SIGNS)) {
        return std::nullopt;
    }
    message.remove_prefix(REFUSED_WORD.size());
    long long count = 0;
    const auto [end, error] =
        std::from_chars(message.data(), message.data() + message.size(), count);
    // The number must be followed by a space: "523 sessions" gives 523, while a missing or
    // overflowing number gives nothing and the line is not counted as a burst.
    if (error != std::errc() || end == message.data() || *end != ' ') {
        return std::nullopt;
    }
    return count;
}

std::string row(std::string_view day, std::string_view call, const Counts& counts) {
    std::array<char, 128> text{};
    // The views need not end in a zero byte, so their lengths go in as the precision; the widths
    // keep the columns under the heading that table() writes.
    static_cast<void>(std::snprintf(
        text.data(), text.size(), "%-10.*s  %-12.*s %9lld %9lld %7lld %8lld\n",
        static_cast<int>(day.size()), day.data(), static_cast<int>(call.size()), call.data(),
        counts.sessions, counts.requests, counts.failed, counts.refused));
    return text.data();
}

}  // namespace

void LogSummary::count_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.empty() || line.substr(0, JOURNAL_NOTE.size()) == JOURNAL_NOTE) {
        return;
    }
    // Counted before the date is looked at, so lines_ takes in foreign lines too, while log_lines_
    // grows only for lines with a date and the gateway's name.
    ++lines_;
    if (!is_date(line)) {
        return;
    }
    const auto message = message_of(line);
    if (!message) {
        return;
    }
    ++log_lines_;
    const std::string day(line.substr(0, DATE_SIZE));
    if (message->substr(0, REFUSED_CALL_SIGN.size()) == REFUSED_CALL_SIGN) {
        ++table_[{day, std::string(REFUSED)}].refused;
        return;
    }
    if (const auto more = refused_in_burst(*message)) {
        // The burst's count leaves out its first refusal, which has a line of its own counted
        // above: that line and "refused 523 sessions" make 524. The count goes to the day of the
        // line that gives it.
        table_[{day, std::string(REFUSED)}].refused += *more;
        return;
    }
    const auto colon = message->find(": ");
    // Only a single word before the first ": " is taken as a call sign; a blank in it means some
    // other message, which adds no row.
    if (colon == std::string_view::npos || colon == 0 ||
        message->substr(0, colon).find(' ') != std::string_view::npos) {
        return;
    }
    const std::string_view what = message->substr(colon + 2);
    if (what.substr(0, SESSION_STARTED.size()) == SESSION_STARTED) {
        ++table_[{day, std::string(message->substr(0, colon))}].sessions;
    } else if (what.substr(0, REQUEST.size()) == REQUEST) {
        Counts& counts = table_[{day, std::string(message->substr(0, colon))}];
        ++counts.requests;
        // A failed request is in both columns, and a line with both texts still counts as one
        // failure.
        if (what.find(REQUEST_FAILED) != std::string_view::npos ||
            what.find(REQUEST_NOT_SENT) != std::string_view::npos) {
            ++counts.failed;
        }
    }
}

bool LogSummary::feed(std::string_view bytes) {
    if (zero_byte_) {
        return false;
    }
    while (!bytes.empty()) {
        // The length is given because the zero byte would otherwise end the literal, and only
        // newlines would be found.
        const auto end = bytes.find_first_of(std::string_view("\n\0", 2));
        const std::string_view part = bytes.substr(0, end);
        // The limit is checked before appending, so line_ never grows past MAX_LOG_LINE however
        // long the input line is. Once over it, the rest of the line is dropped piece by piece
        // until its newline.
        if (!overlong_ && line_.size() + part.size() <= MAX_LOG_LINE) {
            line_ += part;
        } else {
            overlong_ = true;
            line_.clear();
        }
        if (end == std::string_view::npos) {
            return true;
        }
        if (bytes[end] == '\0') {
            zero_byte_ = true;
            return false;
        }
        end_line();
        bytes.remove_prefix(end + 1);
    }
    return true;
}

void LogSummary::finish() {
    // An overlong line leaves line_ empty, so the flag is checked as well. A second call does
    // nothing, as end_line resets both.
    if (!line_.empty() || overlong_) {
        end_line();
    }
}

void LogSummary::end_line() {
    if (overlong_) {
        ++skipped_;
        ++lines_;
    } else {
        count_line(line_);
    }
    line_.clear();
    overlong_ = false;
}

std::string LogSummary::table() const {
    std::string text = "day         call sign     sessions  requests  failed  refused\n";
    std::string day;
    Counts total;
    for (const auto& [key, counts] : table_) {
        // A change of day closes the day before with its total, which needs the entries of one day
        // to follow each other in table_. The last day has no change after it, so its total is
        // added after the loop.
        if (key.first != day) {
            if (!day.empty()) {
                text += row(day, ALL, total);
            }
            day = key.first;
            total = Counts{};
        }
        text += row(key.first, key.second, counts);
        add(total, counts);
    }
    if (!day.empty()) {
        text += row(day, ALL, total);
    }
    return text;
}

int print_log_summary(std::FILE* input, std::string_view name, std::string& out,
                      std::string& errors) {
    const std::string program = "qeltra-gateway: ";
    const std::string file(name);
    LogSummary summary;
    std::string buffer(READ_SIZE, '\0');
    while (true) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), input);
        if (!summary.feed(std::string_view(buffer.data(), got))) {
            break;
        }
        // A short block means the end of the input or a read error, and only ferror tells which;
        // on an error no table is given, even though earlier lines were counted.
        if (got < buffer.size()) {
            if (std::ferror(input) != 0) {
                errors.append(program).append("cannot read ").append(file).append(": ");
                errors.append(system_error_text(errno)).append("\n");
                return 1;
            }
            break;
        }
    }
    summary.finish();
    if (summary.zero_byte()) {
        errors += program + file + " holds a zero byte: it is no log of the gateway's\n";
        return 1;
    }
    if (summary.no_log_line()) {
        errors += program + file + " holds no line of the gateway's log\n";
        return 1;
    }
    out += summary.table();
    // Skipped lines only bring a warning: the table is still given and the status stays 0.
    if (summary.skipped() > 0) {
        errors += program + "warning: skipped " + std::to_string(summary.skipped()) +
                  (summary.skipped() == 1 ? " line" : " lines") + " longer than " +
                  std::to_string(MAX_LOG_LINE >> 10U) + " KiB in " + file + "\n";
    }
    return 0;
}

int print_stats(const std::string& file) {
    std::string out;
    std::string errors;
    int status = 1;
    if (file.empty()) {
        status = print_log_summary(stdin, "standard input", out, errors);
    } else if (std::FILE* const log = std::fopen(file.c_str(), "rb"); log != nullptr) {
        status = print_log_summary(log, file, out, errors);
        static_cast<void>(std::fclose(log));
    } else {
        errors = "qeltra-gateway: cannot read " + file + ": " + system_error_text(errno) + "\n";
    }
    // A table that could not be printed makes the status 1 even when the log was read well.
    const bool printed = print_text(out);
    print_text(errors, true);
    return printed ? status : 1;
}

}  // namespace qeltra::gateway
