// SPDX-License-Identifier: GPL-3.0-or-later
// `qeltra-gateway --stats`: how much the gateway was used, per day and call sign, read back
// from its own log (activity_log.h) on standard error or from the system log.
#pragma once

#include <istream>
#include <string>

namespace qeltra::gateway {

// The table of sessions, requests, failed requests and refused call signs per day and call
// sign, with a total line per day. A log line counts when it starts with its date
// (YYYY-MM-DD, as on standard error or from `journalctl -o short-iso`) and holds
// "qeltra-gateway: " or "qeltra-gateway[PID]: "; any other line is skipped.
std::string summarise_log(std::istream& log);

}  // namespace qeltra::gateway
