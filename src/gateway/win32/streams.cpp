// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of the reads and writes on the user's connection (system.h).
#include <winsock2.h>

#include <algorithm>
#include <climits>

#include "gateway/system.h"

namespace qeltra::gateway {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket can be read (or written), until `deadline` at the most; false on the
// time limit, an error or a stop flag that is set (looked at before the wait: no signal cuts a
// wait short here).
bool wait_ready(SOCKET socket, bool for_writing, Clock::time_point deadline, const StopFlag* stop) {
    if (stop != nullptr && *stop != 0) {
        return false;
    }
    fd_set sockets;
    FD_ZERO(&sockets);
    FD_SET(socket, &sockets);
    constexpr long long MS_PER_S = 1000;
    constexpr long long US_PER_MS = 1000;
    const long long ms = std::max<long long>(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count(), 0);
    timeval wait{static_cast<long>(ms / MS_PER_S), static_cast<long>(ms % MS_PER_S * US_PER_MS)};
    const int ready = ::select(0, for_writing ? nullptr : &sockets,
                               for_writing ? &sockets : nullptr, nullptr, &wait);
    return ready > 0;
}

int chunk_size(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

// One send that does not wait: a blocking socket's send waits until all of it is taken, so the
// socket is non-blocking for the call alone.
int send_now(SOCKET socket, std::string_view bytes, int& error) {
    // The command's value does not fit the parameter's type: the headers' own doing.
    const auto set_non_blocking = static_cast<long>(FIONBIO);
    u_long non_blocking = 1;
    if (::ioctlsocket(socket, set_non_blocking, &non_blocking) != 0) {
        error = ::WSAGetLastError();
        return SOCKET_ERROR;  // not sent rather than sent with a wait that could last
    }
    const int put = ::send(socket, bytes.data(), chunk_size(bytes.size()), 0);
    error = put == SOCKET_ERROR ? ::WSAGetLastError() : 0;
    u_long blocking = 0;
    ::ioctlsocket(socket, set_non_blocking, &blocking);
    return put;
}

}  // namespace

ReadOutcome read_within(StreamHandle input, char* buffer, std::size_t size,
                        std::chrono::milliseconds limit, std::size_t& got, const StopFlag* stop) {
    const auto socket = static_cast<SOCKET>(input);
    if (!wait_ready(socket, false, Clock::now() + limit, stop)) {
        return stop != nullptr && *stop != 0 ? ReadOutcome::Stopped : ReadOutcome::Idle;
    }
    const int read_now = ::recv(socket, buffer, chunk_size(size), 0);
    if (read_now <= 0) {
        return ReadOutcome::End;
    }
    got = static_cast<std::size_t>(read_now);
    return ReadOutcome::Data;
}

std::size_t write_within(StreamHandle output, std::string_view bytes,
                         std::chrono::milliseconds limit, const StopFlag* stop) {
    const auto socket = static_cast<SOCKET>(output);
    const auto deadline = Clock::now() + limit;
    while (wait_ready(socket, true, deadline, stop)) {
        int error = 0;
        const int put = send_now(socket, bytes, error);
        if (put > 0) {
            return static_cast<std::size_t>(put);
        }
        if (put == 0 || error != WSAEWOULDBLOCK) {
            return 0;
        }
    }
    return 0;
}

}  // namespace qeltra::gateway
