// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the gateway's log lines that do not depend on the system: the time stamp, and
// text from a peer made safe to show on one line.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace qeltra::gateway {

// The time in UTC as 2026-12-25T08:11:38Z, the form every log line starts with on standard
// error and that `--stats` reads back.
std::string log_time_stamp(std::chrono::system_clock::time_point when);

// A peer's text in double quotes for the log: at most `limit` bytes of it, every byte outside
// printable ASCII (and the quote and backslash) as \xHH, and "..." after it when it was cut.
std::string shown_text(std::string_view text, std::size_t limit);

// Seconds with three decimals, for durations in the log: "0.012".
std::string shown_seconds(std::chrono::steady_clock::duration duration);

}  // namespace qeltra::gateway
