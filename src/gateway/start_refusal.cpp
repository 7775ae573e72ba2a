// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/start_refusal.h"

#include "gateway/connection.h"
#include "gateway/host_text.h"
#include "gateway/log.h"
#include "gateway/messages.h"
#include "gateway/one_shot.h"
#include "gateway/session.h"
#include "gateway/system/stop_signals.h"
#include "gateway/system/streams.h"
#include "gateway/user_line.h"

namespace qeltra::gateway {

// The reason goes to the log before anything is sent, so it does not depend on the host reading;
// the user gets only the general NOT_AVAILABLE line.
int refuse_start(const Options& options, std::string_view reason) {
    const Log log(true);
    log.write("", reason);
    const SessionLimits& limits = options.limits.session;
    if (options.mode == Mode::Stdio || options.mode == Mode::Ax25) {
        const HostProfile& host = options.mode == Mode::Ax25 ? AX25_HOST : TCP_HOST;
        Connection connection(standard_input(), standard_output(), host, MAX_LINE, limits,
                              &stop_flag());
        // Dropping the peer's input can hold the return back for about two seconds while lines
        // keep coming.
        turn_away(connection, host_text(NOT_AVAILABLE, host));
        return 1;
    }
    // What --once and --fbb write goes to a host that may never read it.
    BoundedOutput output(standard_output(), limits.idle_time, &stop_flag());
    const bool fbb = options.mode == Mode::Fbb;
    // Whether the line got out is not looked at: the exit status depends on the mode alone.
    output.send(host_text(NOT_AVAILABLE, fbb ? FBB_HOST : ONCE_HOST));
    return fbb ? static_cast<int>(FbbNext::BackToBbs) : 1;
}

}  // namespace qeltra::gateway
