// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the Win32 half that need no system call, apart so that the tests can check
// them: which of the program's failure codes a Win32 error names, which names Windows takes as
// plain files, and where a raw command line's program name ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/file_system.h"

namespace qeltra {

// The failure code whose message names the failure `error` (GetLastError) of `operation`.
std::int16_t win32_failure_code(unsigned long error, FileOperation operation);

// Throws RunError with win32_failure_code(error, operation).
[[noreturn]] void throw_win32_error(unsigned long error, FileOperation operation);

// False for a name Windows would take as something else or refuse: a device (CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9, with any extension and in any case: NUL.OUT is the null
// device), a drive or a stream (any `:`, so C:.OUT is no file here), a path (`/`, `\`), a
// control character, one of `< > " | ? *`, or a last character Windows drops (a dot or a
// blank). Also false for an empty name.
bool is_plain_windows_file_name(std::string_view name);

// What follows the program name in a raw Windows command line: the name is skipped as the C
// runtime skips it (up to the closing `"` when it starts with one, else up to the first blank
// or tab), then the blanks and tabs after it; everything else is kept exactly, blanks, tabs and
// quotes included.
std::string_view text_after_program_name(std::string_view raw);

}  // namespace qeltra
