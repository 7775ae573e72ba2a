// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/command_line.h"

namespace qeltra {

// The narrow command line is in the system's ANSI code page, the one the file names are
// converted from (see win32_file_system.cpp), so a byte of the key reaches its file name as it
// came.
std::optional<std::string> raw_command_text() {
    const char* raw = ::GetCommandLineA();
    return std::string(text_after_program_name(raw == nullptr ? "" : raw));
}

}  // namespace qeltra
