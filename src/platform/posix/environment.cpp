// SPDX-License-Identifier: GPL-3.0-or-later
// The clock, the command line and the working directory of a process on a POSIX system.
#include <unistd.h>

#include <ctime>

#include "base/run_error.h"
#include "platform/native_platform.h"

namespace qeltra {

namespace {

class PosixClock final : public Clock {
  public:
    // A system that cannot tell the time, or one outside what the C library can break down, is
    // a device that failed.
    UtcDate today() override {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        if (now == static_cast<std::time_t>(-1) || ::gmtime_r(&now, &parts) == nullptr) {
            throw RunError(DEVICE_IO_ERROR);
        }
        return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
    }
};

}  // namespace

std::unique_ptr<Clock> native_clock() {
    return std::make_unique<PosixClock>();
}

// A POSIX program is given its arguments only; the host's words are those arguments.
std::optional<std::string> raw_command_text() {
    return std::nullopt;
}

bool enter_directory(const std::string& directory) {
    return ::chdir(directory.c_str()) == 0;
}

}  // namespace qeltra
