// SPDX-License-Identifier: GPL-3.0-or-later
// The file system, console and clock of the operating system the program is built for.
#pragma once

#ifdef _WIN32
#include "platform/win32_clock.h"
#include "platform/win32_console.h"
#include "platform/win32_file_system.h"
#else
#include "platform/posix_clock.h"
#include "platform/posix_console.h"
#include "platform/posix_file_system.h"
#endif

namespace qeltra {

#ifdef _WIN32
using NativeFileSystem = Win32FileSystem;
using NativeConsole = Win32Console;
using NativeClock = Win32Clock;
#else
using NativeFileSystem = PosixFileSystem;
using NativeConsole = PosixConsole;
using NativeClock = PosixClock;
#endif

}  // namespace qeltra
