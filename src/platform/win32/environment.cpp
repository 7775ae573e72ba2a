// SPDX-License-Identifier: GPL-3.0-or-later
// The clock, the command line and the working directory of a process on Windows.
#include <windows.h>

#include "platform/native_platform.h"
#include "platform/win32/rules.h"

namespace qeltra {

namespace {

// Windows keeps the system time in UTC.
class Win32Clock final : public Clock {
  public:
    UtcDate today() override {
        SYSTEMTIME now{};
        ::GetSystemTime(&now);
        return {now.wYear, now.wMonth, now.wDay};
    }
};

}  // namespace

std::unique_ptr<Clock> native_clock() {
    return std::make_unique<Win32Clock>();
}

// The narrow command line is in the system's ANSI code page, the one the file names are
// converted from (see file_system.cpp), so a byte of the key reaches its file name as it came.
std::optional<std::string> raw_command_text() {
    const char* raw = ::GetCommandLineA();
    return std::string(text_after_program_name(raw == nullptr ? "" : raw));
}

// The name is in the ANSI code page, as the command line that brought it.
bool enter_directory(const std::string& directory) {
    return ::SetCurrentDirectoryA(directory.c_str()) != 0;
}

}  // namespace qeltra
