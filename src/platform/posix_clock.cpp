// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix_clock.h"

#include <ctime>

#include "base/run_error.h"

namespace qeltra {

// A system that cannot tell the time, or one outside what the C library can break down, is a
// device that failed.
UtcDate PosixClock::today() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (now == static_cast<std::time_t>(-1) || ::gmtime_r(&now, &parts) == nullptr) {
        throw RunError(DEVICE_IO_ERROR);
    }
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

}  // namespace qeltra
