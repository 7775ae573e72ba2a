// SPDX-License-Identifier: GPL-3.0-or-later
// A start the gateway refuses in a mode a host starts it in (--fbb, --once, --ax25, a session
// on standard input and output): as root with no user to serve as, say. The user, who would
// otherwise see nothing happen, is told in one line in the host's terms, and the host is given
// the exit status that ends the user's turn (under FBB, back to the BBS rather than "call me
// again"); the reason goes to the log, for the sysop.
#pragma once

#include <string_view>

#include "gateway/options.h"

namespace qeltra::gateway {

// The refusal of `reason` for the mode and settings of `options` (not --listen, whose sysop
// reads standard error): the line to the user, the reason in the log. Returns the exit status:
// 0 under FBB (back to the BBS), 1 for the other modes.
int refuse_start(const Options& options, std::string_view reason);

}  // namespace qeltra::gateway
