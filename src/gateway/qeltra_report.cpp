// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/qeltra_report.h"

#include <algorithm>

#include "process/command_of.h"

namespace qeltra::gateway {

process::Result run_for_report(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& directory, std::chrono::milliseconds time_limit,
                               std::size_t capture_limit) {
    process::Command command = process::command_of(program, arguments);
    command.directory = directory;
    command.output = process::Output::captured;
    command.error = process::Output::discarded;
    command.time_limit = time_limit;
    command.capture_limit = capture_limit;
    return process::run(command);
}

// The lines are views into the caller's text, which must outlive them.
std::vector<std::string_view> report_lines(std::string_view report) {
    std::vector<std::string_view> lines;
    while (!report.empty()) {
        // Without a line feed find gives npos, and the minimum makes the rest of the text the last
        // line.
        const std::size_t end = std::min(report.size(), report.find('\n'));
        std::string_view line = report.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // Steps past the line feed but never past the end. For "a\r\nb", end is 2 and three
        // characters go; then for "b", end is 1 and only one goes, not two.
        report.remove_prefix(std::min(report.size(), end + 1));
    }
    return lines;
}

}  // namespace qeltra::gateway
