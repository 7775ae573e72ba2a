// The user's side of a session: lines in from the host, text out to it, both bounded in time.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "gateway/host_profile.h"
#include "gateway/line_splitter.h"
#include "gateway/stream_io.h"
#include "gateway/telnet_filter.h"

namespace qeltra::gateway {

enum class ReadStatus {
    Line,      // a line, in the argument
    Overlong,  // a line over the limit, dropped
    Idle,      // nothing came for the idle time
    End,       // the host closed the connection, or it failed
};

class Connection {
  public:
    Connection(StreamHandle input, StreamHandle output, const HostProfile& host,
               std::size_t max_line, std::chrono::seconds idle_time);

    ReadStatus read_line(std::string& line);
    // Writes `text` (already in the host's line ends) in packets of whole lines. False when the
    // host is gone or takes nothing for the idle time; the session should end then.
    bool send(std::string_view text);
    const HostProfile& host() const { return host_; }
    std::chrono::seconds idle_time() const { return idle_time_; }

  private:
    bool write_all(std::string_view bytes);

    StreamHandle input_;
    StreamHandle output_;
    const HostProfile& host_;
    std::chrono::seconds idle_time_;
    LineSplitter lines_;
    TelnetFilter telnet_;
    bool ended_ = false;
};

}  // namespace qeltra::gateway
