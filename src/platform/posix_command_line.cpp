// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/command_line.h"

namespace qeltra {

// A POSIX program is given its arguments only; the host's words are those arguments.
std::optional<std::string> raw_command_text() {
    return std::nullopt;
}

}  // namespace qeltra
