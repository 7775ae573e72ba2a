// SPDX-License-Identifier: GPL-3.0-or-later
// The user's side of a session, through the host: lines in and text out, every read and write
// bounded in time.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "gateway/host_text.h"
#include "gateway/line_reading.h"
#include "gateway/system/stop_signals.h"
#include "gateway/system/streams.h"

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
    // The same for a connection whose first bytes have been read already, into `lines`
    // (the listener's, before the call sign); its life counts from `start`.
    Connection(StreamHandle handle, const HostProfile& host, LineReader lines,
               const SessionLimits& limits, std::chrono::steady_clock::time_point start,
               const StopFlag* stop = nullptr);

    // The next line, waiting at most the idle time (or `wait`) for the whole of it.
    ReadStatus read_line(std::string& line);
    ReadStatus read_line(std::string& line, std::chrono::milliseconds wait);
    // Writes `text` (already in the host's line ends) in packets of whole lines. False when the
    // host is gone, takes nothing for the idle time, the session is well past its life, or the
    // stop flag is set; the session should end then.
    bool send(std::string_view text);
    // The same for a request's reply, whose log line says whether it was delivered: it waits
    // until a TCP peer has taken all of it (taken_within).
    bool send_reply(std::string_view text);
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
    LineReader lines_;
    bool ended_ = false;
    bool expired_ = false;  // the session's life has been found over once: it stays over
    const StopFlag* stop_;
    std::optional<std::chrono::steady_clock::time_point> parting_until_;
};

// ---- A reply to a host that runs the gateway once per line ---------------------------------
// The reply of a gateway run for one line (URONode's --once, FBB's --fbb) as the host reads it
// from standard output, written within a bound in time like a session's, so that a host that
// never reads cannot hold the gateway.

// The host has `limit` from the first byte written for all of it, and PARTING_TIME at the most
// once `*stop` (when given) is set; what it has not taken then is dropped, as is everything
// after, and the send fails.
class BoundedOutput {
  public:
    BoundedOutput(StreamHandle output, std::chrono::milliseconds limit,
                  const StopFlag* stop = nullptr);

    // Writes `text`: false when the host did not take it all in time.
    bool send(std::string_view text);

  private:
    StreamHandle output_;
    std::chrono::milliseconds limit_;
    const StopFlag* stop_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool parting_ = false;
    bool failed_ = false;
};

}  // namespace qeltra::gateway
