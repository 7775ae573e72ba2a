// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of stop_signals.h: the console's Ctrl+C, Ctrl+Break and closing in place of
// the signals. Windows calls the handler in a thread of its own while the others go on, so
// nothing cuts a wait short: every wait of the gateway looks at the flag at least every
// tenth of a second instead. The listener looks at the console's flag; its sessions, threads
// here, at one of their own (thread_stop.h).
#include "gateway/system/stop_signals.h"

#include <winsock2.h>

#include <atomic>

#include "gateway/win32/thread_stop.h"

namespace qeltra::gateway {

namespace {

StopFlag stop_requested = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// Whether a stop was asked for already: the second request ends the gateway at once.
std::atomic<bool> asked{false};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

BOOL WINAPI request_stop(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    if (asked.exchange(true)) {
        return FALSE;  // the next handler is the system's own, which ends the process
    }
    stop_requested = 1;
    return TRUE;
}

// The flag stop_flag() gives in this thread: the console's unless the thread was started
// apart.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
thread_local const StopFlag* thread_flag = &stop_requested;

}  // namespace

void win32::use_stop_flag(const StopFlag& flag) {
    thread_flag = &flag;
}

void watch_stop_signals(bool /*hang_up*/) {
    ::SetConsoleCtrlHandler(request_stop, TRUE);
}

const StopFlag& stop_flag() {
    return *thread_flag;
}

void watch_reread_signal() {}

bool take_reread_request() {
    return false;
}

}  // namespace qeltra::gateway
