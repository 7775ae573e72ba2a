// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of stop_signals.h.
#include "gateway/system/stop_signals.h"

#include <csignal>

namespace qeltra::gateway {

namespace {

StopFlag stop_requested = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void request_stop(int /*signal*/) {
    stop_requested = 1;
}

}  // namespace

void watch_stop_signals(bool hang_up) {
    struct sigaction action {};
    action.sa_handler = request_stop;  // no SA_RESTART: the wait under way returns at once
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    if (hang_up) {
        sigaction(SIGHUP, &action, nullptr);
    }
}

const StopFlag& stop_flag() {
    return stop_requested;
}

namespace {

// Set by SIGHUP in the listener: read the settings again before the next connection.
volatile std::sig_atomic_t reread_requested =
    0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void request_reread(int /*signal*/) {
    reread_requested = 1;
}

}  // namespace

void watch_reread_signal() {
    struct sigaction action {};
    action.sa_handler = request_reread;  // no SA_RESTART: the wait under way returns at once
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

bool take_reread_request() {
    if (reread_requested == 0) {
        return false;
    }
    reread_requested = 0;
    return true;
}

}  // namespace qeltra::gateway
