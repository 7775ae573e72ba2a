// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the POSIX half that need no system call, apart so that the tests can check
// them: which of the program's failure codes an errno value names.
#pragma once

#include <cstdint>

#include "platform/file_system.h"

namespace qeltra {

// The failure code whose message names the failure `errno_value` of `operation`.
std::int16_t posix_failure_code(int errno_value, FileOperation operation);

// Throws RunError with posix_failure_code(errno_value, operation).
[[noreturn]] void throw_posix_error(int errno_value, FileOperation operation);

}  // namespace qeltra
