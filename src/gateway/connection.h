// SPDX-License-Identifier: GPL-3.0-or-later
// The user's side of a session: lines in from the host, text out to it, both bounded in time.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "gateway/host_profile.h"
#include "gateway/line_splitter.h"
#include "gateway/stop_signals.h"
#include "gateway/stream_io.h"
#include "gateway/telnet_filter.h"

namespace qeltra::gateway {

enum class ReadStatus {
    Line,      // a line, in the argument
    Overlong,  // a line over the limit, dropped
    Idle,      // no whole line came within the wait
    Expired,   // the session reached its longest life
    End,       // the host closed the connection, or it failed
    Stopped,   // a stop signal came (stop_signals.h)
};

// How long a session may wait for the user, and how long it may last. A peer cannot stretch
// any of them: a wait is for a whole line, not for a byte.
struct SessionLimits {
    std::chrono::seconds idle_time;  // for each line, counted from the one before
    std::chrono::seconds call_time;  // for the call sign line, counted from the start
    std::chrono::seconds life;       // for the whole session
};

// Every write waits at most the idle time for the peer to take a part of it, whatever the
// descriptor is: a peer that reads nothing cannot hold the session.
class Connection {
  public:
    // With `stop`, a read or write gives up as soon as the flag is set.
    Connection(StreamHandle input, StreamHandle output, const HostProfile& host,
               std::size_t max_line, const SessionLimits& limits, const StopFlag* stop = nullptr);

    // The next line, waiting at most the idle time (or `wait`) for the whole of it.
    ReadStatus read_line(std::string& line);
    ReadStatus read_line(std::string& line, std::chrono::milliseconds wait);
    // Writes `text` (already in the host's line ends) in packets of whole lines. False when the
    // host is gone, takes nothing for the idle time, the session is well past its life, or the
    // stop flag is set; the session should end then.
    bool send(std::string_view text);
    // Writes `text` as the session ends on a stop signal: everything it writes so gets
    // PARTING_TIME from the first of them, whatever the stop flag says. False when the host
    // did not take it all.
    bool send_parting(std::string_view text);
    // The stop flag is set.
    bool stopped() const { return stop_ != nullptr && *stop_ != 0; }
    const HostProfile& host() const { return host_; }
    const SessionLimits& limits() const { return limits_; }

  private:
    bool deliver(std::string_view text, bool parting);
    bool write_all(std::string_view bytes, bool parting);

    StreamHandle input_;
    StreamHandle output_;
    const HostProfile& host_;
    SessionLimits limits_;
    std::chrono::steady_clock::time_point end_of_life_;
    LineSplitter lines_;
    TelnetFilter telnet_;
    bool ended_ = false;
    bool expired_ = false;  // the session's life has been found over once: it stays over
    const StopFlag* stop_;
    std::optional<std::chrono::steady_clock::time_point> parting_until_;
};

}  // namespace qeltra::gateway
