// SPDX-License-Identifier: GPL-3.0-or-later
// Windows has none of these signals for the gateway: the listener stops on the console's
// Ctrl+C or Ctrl+Break (win32/listener.cpp), and the flag stays 0.
#include "gateway/stop_signals.h"

namespace qeltra::gateway {

namespace {

StopFlag stop_requested = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

void watch_stop_signals(bool /*hang_up*/) {}

const StopFlag& stop_flag() {
    return stop_requested;
}

}  // namespace qeltra::gateway
