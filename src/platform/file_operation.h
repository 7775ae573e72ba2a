// SPDX-License-Identifier: GPL-3.0-or-later
// What the program was doing when the operating system refused, for the two mappings of system
// errors to failure codes (posix_error.h for errno, win32_error.h for Win32 error codes).
#pragma once

namespace qeltra {

// The same system error can name different failures for different operations (a missing file
// is "File NOT found" on reading, but the name of a missing directory when creating).
enum class FileOperation { read, create, append, write, remove, rename };

}  // namespace qeltra
