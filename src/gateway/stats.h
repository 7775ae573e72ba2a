// SPDX-License-Identifier: GPL-3.0-or-later
// `qeltra-gateway --stats`: how much the gateway was used, per day and call sign, read back
// from its own log (log.h) on standard error or from the system log. The log is read
// in pieces, each line kept only up to a bound, so a log of any size (or a line of any length)
// takes little memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace qeltra::gateway {

// No line of the gateway's is near this long; a longer one is skipped, and counted.
inline constexpr std::size_t MAX_LOG_LINE = std::size_t{16} << 10U;

// The sessions, requests, failed requests and refused call signs per day and call sign. A log
// line counts when it starts with its date (YYYY-MM-DD, as on standard error or from
// `journalctl -o short-iso`) and holds "qeltra-gateway: " or "qeltra-gateway[PID]: "; any
// other line is skipped.
class LogSummary {
  public:
    // The next bytes of the log, in pieces of any size. False from a zero byte on, which no
    // log holds: the input is no log, and reading may stop.
    bool feed(std::string_view bytes);
    // The end of the input: a last line without its end counts too.
    void finish();

    // The input held a zero byte.
    [[nodiscard]] bool zero_byte() const { return zero_byte_; }
    // The input held lines, not counting the journal's own notes ("-- No entries --"), and
    // none of them was a line of the gateway's log.
    [[nodiscard]] bool no_log_line() const { return lines_ > 0 && log_lines_ == 0; }
    // Lines over MAX_LOG_LINE, skipped.
    [[nodiscard]] long long skipped() const { return skipped_; }
    // The table, with a total line per day.
    [[nodiscard]] std::string table() const;

    struct Counts {
        long long sessions = 0;
        long long requests = 0;
        long long failed = 0;  // qeltra did not answer in full, or the reply was not sent
        long long refused = 0;
    };

  private:
    void end_line();
    void count_line(std::string_view line);

    std::map<std::pair<std::string, std::string>, Counts> table_;
    std::string line_;
    bool overlong_ = false;
    bool zero_byte_ = false;
    long long lines_ = 0;
    long long log_lines_ = 0;
    long long skipped_ = 0;
};

// Reads `input` (named `name` in messages) to its end and puts the table in `out`; returns
// the exit status. A read error, a zero byte, or lines none of which is the gateway's print
// why in `errors`, nothing in `out`, and give status 1; skipped lines are told in `errors`.
int print_log_summary(std::FILE* input, std::string_view name, std::string& out,
                      std::string& errors);

// `--stats FILE`: the table of the log in `file` (standard input when empty) on standard
// output, what is wrong on standard error; the exit status.
int print_stats(const std::string& file);

}  // namespace qeltra::gateway
