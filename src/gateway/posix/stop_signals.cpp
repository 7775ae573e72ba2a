// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/stop_signals.h"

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

}  // namespace qeltra::gateway
