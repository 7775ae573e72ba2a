// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32_clock.h"

#include <windows.h>

namespace qeltra {

UtcDate Win32Clock::today() {
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

}  // namespace qeltra
