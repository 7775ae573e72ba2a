// The one mapping from operating-system failures to the program's failure codes.
#pragma once

#include <cstdint>

namespace qeltra {

// What the program was doing when the system refused; the same errno can name different
// failures for different operations (a missing file is "File NOT found" on reading, but the
// name of a missing directory when creating).
enum class FileOperation { read, create, append, write, remove, rename };

// The failure code whose message names the failure `errno_value` of `operation`.
std::int16_t failure_code(int errno_value, FileOperation operation);

// Throws RunError with failure_code(errno_value, operation).
[[noreturn]] void throw_os_error(int errno_value, FileOperation operation);

}  // namespace qeltra
