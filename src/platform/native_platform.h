// SPDX-License-Identifier: GPL-3.0-or-later
// What the program takes from the operating system it is built for: its files, console and
// clock (as the interfaces of file_system.h, console.h and clock.h, which the tests fake), the
// command line as the host wrote it, and the working directory. Each is made by the half of
// platform/ for that system: posix/ or win32/.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace qeltra {

// The files of the working directory.
std::unique_ptr<FileSystem> native_file_system();

// The console of this process: a terminal (or console window) on standard output, or none. With
// none (the normal case under a BBS host) no terminal control is done at all: lines go to
// standard error and nothing waits for an answer. The console is a courtesy: a lost line must
// not stop the run.
std::unique_ptr<Console> native_console();

// The system's clock, read as UTC.
std::unique_ptr<Clock> native_clock();

// The raw command line after the program name where the system passes one (Windows); nullopt
// where the program gets only its arguments (POSIX), which are then the command line.
std::optional<std::string> raw_command_text();

// Makes `directory` the working directory; false when it cannot be entered (none there, no
// directory, no right to it).
bool enter_directory(const std::string& directory);

}  // namespace qeltra
