// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/instructions.h"

#include <algorithm>
#include <cstddef>

namespace qeltra {

namespace {

// The column of the home line where "from the home locator" starts.
constexpr std::size_t HOME_COLUMN = 23;
constexpr std::string_view FROM_HOME = "from the home locator ";

}  // namespace

void write_instructions(ReplyWriter& reply, std::span<const std::string_view> lines,
                        std::string_view home_form, const std::optional<std::string>& home) {
    reply.write_lines(lines);
    if (!home) {
        return;
    }
    std::string line(home_form);
    line.resize(std::max(HOME_COLUMN, line.size() + 1), ' ');
    line += FROM_HOME;
    line += *home;
    reply.write_line(line);
}

}  // namespace qeltra
