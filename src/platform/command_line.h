// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as the host wrote it, where the operating system keeps it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qeltra {

// What follows the program name in a raw Windows command line: the name is skipped as the C
// runtime skips it (up to the closing `"` when it starts with one, else up to the first blank
// or tab), then the blanks and tabs after it; everything else is kept exactly, blanks, tabs and
// quotes included.
std::string_view text_after_program_name(std::string_view raw);

// The raw command line after the program name where the system passes one (Windows); nullopt
// where the program gets only its arguments (POSIX), which are then the command line.
std::optional<std::string> raw_command_text();

}  // namespace qeltra
