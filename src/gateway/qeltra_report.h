// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra run for what it reports to the gateway, not for a user: its settings check, the
// preparation of its country index.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "process/process.h"

namespace qeltra::gateway {

// Runs `program` with `arguments` in `directory`, as the runs for users are run there: its
// standard output captured up to `capture_limit` bytes, its standard error discarded, ended
// after `time_limit`.
process::Result run_for_report(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& directory, std::chrono::milliseconds time_limit,
                               std::size_t capture_limit);

// The lines of what qeltra reported, without their ends: on Windows its C runtime ends them
// with CR LF, elsewhere with LF; a last line without an end is a line too.
std::vector<std::string_view> report_lines(std::string_view report);

}  // namespace qeltra::gateway
