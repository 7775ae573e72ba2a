// SPDX-License-Identifier: GPL-3.0-or-later
// The mapping from Win32 error codes to the program's failure codes, as posix_error.h is for
// errno.
#pragma once

#include <cstdint>

#include "platform/file_operation.h"

namespace qeltra {

// The failure code whose message names the failure `error` (GetLastError) of `operation`.
std::int16_t win32_failure_code(unsigned long error, FileOperation operation);

// Throws RunError with win32_failure_code(error, operation).
[[noreturn]] void throw_win32_error(unsigned long error, FileOperation operation);

}  // namespace qeltra
