// SPDX-License-Identifier: GPL-3.0-or-later
// The mapping from errno values to the program's failure codes, as win32_error.h is for Win32
// error codes.
#pragma once

#include <cstdint>

#include "platform/file_operation.h"

namespace qeltra {

// The failure code whose message names the failure `errno_value` of `operation`.
std::int16_t posix_failure_code(int errno_value, FileOperation operation);

// Throws RunError with posix_failure_code(errno_value, operation).
[[noreturn]] void throw_posix_error(int errno_value, FileOperation operation);

}  // namespace qeltra
