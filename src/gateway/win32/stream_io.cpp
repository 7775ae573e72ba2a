// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/stream_io.h"

#include <winsock2.h>

#include <algorithm>
#include <climits>

namespace qeltra::gateway {

namespace {

// Waits until the socket can be read (or written); false on the time limit or an error.
bool wait_ready(SOCKET socket, bool for_writing, std::chrono::milliseconds limit) {
    fd_set sockets;
    FD_ZERO(&sockets);
    FD_SET(socket, &sockets);
    constexpr long long MS_PER_S = 1000;
    constexpr long long US_PER_MS = 1000;
    // A negative limit counts as zero, a mere look at the socket. A limit of 2500 ms becomes 2 s
    // and 500000 us.
    const long long ms = std::max<long long>(limit.count(), 0);
    timeval wait{static_cast<long>(ms / MS_PER_S), static_cast<long>(ms % MS_PER_S * US_PER_MS)};
    // Windows ignores the first argument. The result is 0 at the time limit and negative on an
    // error.
    const int ready = ::select(0, for_writing ? nullptr : &sockets,
                               for_writing ? &sockets : nullptr, nullptr, &wait);
    return ready > 0;
}

// The socket calls take an int, so a larger size is cut to INT_MAX and the rest is left for
// another call.
int chunk_size(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

}  // namespace

// The count is set only when data is returned. Idle also covers a failed wait, not just the time
// limit.
ReadOutcome read_within(StreamHandle input, char* buffer, std::size_t size,
                        std::chrono::milliseconds limit, std::size_t& got) {
    const auto socket = static_cast<SOCKET>(input);
    if (!wait_ready(socket, false, limit)) {
        return ReadOutcome::Idle;
    }
    const int read_now = ::recv(socket, buffer, chunk_size(size), 0);
    // Zero means the peer has closed its sending side; a negative result is an error, and both end
    // the input.
    if (read_now <= 0) {
        return ReadOutcome::End;
    }
    got = static_cast<std::size_t>(read_now);
    return ReadOutcome::Data;
}

// May take only part of the bytes, so the caller has to go by the returned count. Zero stands for
// a time limit and an error alike.
std::size_t write_within(StreamHandle output, std::string_view bytes,
                         std::chrono::milliseconds limit) {
    const auto socket = static_cast<SOCKET>(output);
    if (!wait_ready(socket, true, limit)) {
        return 0;
    }
    const int put = ::send(socket, bytes.data(), chunk_size(bytes.size()), 0);
    return put <= 0 ? 0 : static_cast<std::size_t>(put);
}

}  // namespace qeltra::gateway
