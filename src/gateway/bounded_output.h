// SPDX-License-Identifier: GPL-3.0-or-later
// The reply of a gateway run for one line (URONode's --once, FBB's --fbb) as the host reads it
// from standard output: a stream buffer whose writes are bounded in time like a session's, so
// that a host that never reads cannot hold the gateway.
#pragma once

#include <chrono>
#include <optional>
#include <streambuf>
#include <string>

#include "gateway/stop_signals.h"
#include "gateway/stream_io.h"

namespace qeltra::gateway {

// Keeps what is put until a flush, then writes it. The host has `limit` from the first byte
// written for all of it, and PARTING_TIME at the most once `*stop` (when given) is set; what it
// has not taken then is dropped, as is everything after, and the flush fails.
class BoundedOutput : public std::streambuf {
  public:
    BoundedOutput(StreamHandle output, std::chrono::milliseconds limit,
                  const StopFlag* stop = nullptr);

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char_type* text, std::streamsize count) override;
    int sync() override;

  private:
    StreamHandle output_;
    std::chrono::milliseconds limit_;
    const StopFlag* stop_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool parting_ = false;
    bool failed_ = false;
    std::string pending_;
};

}  // namespace qeltra::gateway
