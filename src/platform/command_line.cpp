// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/command_line.h"

namespace qeltra {

std::string_view text_after_program_name(std::string_view raw) {
    std::size_t at = 0;
    if (!raw.empty() && raw.front() == '"') {
        const std::size_t closing = raw.find('"', 1);
        // Without a closing quote the whole text counts as the name and the result is empty. In "a
        // b" @7 closing is 4, so the blanks are skipped from 5.
        at = closing == std::string_view::npos ? raw.size() : closing + 1;
    } else {
        while (at < raw.size() && raw[at] != ' ' && raw[at] != '\t') {
            ++at;
        }
    }
    while (at < raw.size() && (raw[at] == ' ' || raw[at] == '\t')) {
        ++at;
    }
    return raw.substr(at);
}

}  // namespace qeltra
