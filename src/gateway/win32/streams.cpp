// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of streams.h: a connection is a socket.
// SIO_TCP_INFO and its answer are declared for Windows 10 1703 and later; an older Windows
// refuses the request, and the gateway then counts what was written.
#define NTDDI_VERSION 0x0A000003  // NOLINT(cppcoreguidelines-macro-usage): NTDDI_WIN10_RS2

#include "gateway/system/streams.h"

#include <winsock2.h>
// After Windows Sockets, whose types it uses.
#include <mstcpip.h>

#include <algorithm>
#include <climits>
#include <string>

namespace qeltra::gateway {

namespace {

using Clock = std::chrono::steady_clock;

// The longest one wait lasts before the stop flag is looked at again: no signal cuts a wait
// short here, and the stopped listener gives its sessions (threads) a deadline to end in.
constexpr std::chrono::milliseconds STOP_SLICE{100};

enum class Ready { Yes, No, Stopped };

// Waits until the socket is ready for `events`, in slices of STOP_SLICE at the most: No at the
// deadline or on an error, Stopped once `*stop` is set.
Ready wait_ready(SOCKET socket, SHORT events, Clock::time_point deadline, const StopFlag* stop) {
    while (true) {
        if (stop != nullptr && *stop != 0) {
            return Ready::Stopped;
        }
        const auto left =
            std::clamp(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
                       std::chrono::milliseconds(0), STOP_SLICE);
        WSAPOLLFD request{socket, events, 0};
        const int ready = ::WSAPoll(&request, 1, static_cast<INT>(left.count()));
        if (ready > 0) {
            return Ready::Yes;
        }
        if (ready < 0 || Clock::now() >= deadline) {
            return Ready::No;
        }
    }
}

int chunk_size(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

// One send that does not wait. The listener's connections are non-blocking already
// (accept_connection); a blocking socket's send would wait until all of it is taken, so the
// socket is made non-blocking all the same, and left so: only the gateway uses it.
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
    return put;
}

}  // namespace

ReadOutcome read_within(StreamHandle input, char* buffer, std::size_t size,
                        std::chrono::milliseconds limit, std::size_t& got, const StopFlag* stop) {
    const auto socket = static_cast<SOCKET>(input);
    const auto deadline = Clock::now() + limit;
    while (true) {
        const Ready ready = wait_ready(socket, POLLRDNORM, deadline, stop);
        if (ready != Ready::Yes) {
            return ready == Ready::Stopped ? ReadOutcome::Stopped : ReadOutcome::Idle;
        }
        const int read_now = ::recv(socket, buffer, chunk_size(size), 0);
        if (read_now == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            continue;  // said to be readable, and nothing there after all: wait again
        }
        if (read_now <= 0) {
            return ReadOutcome::End;
        }
        got = static_cast<std::size_t>(read_now);
        return ReadOutcome::Data;
    }
}

std::size_t write_within(StreamHandle output, std::string_view bytes,
                         std::chrono::milliseconds limit, const StopFlag* stop) {
    const auto socket = static_cast<SOCKET>(output);
    const auto deadline = Clock::now() + limit;
    while (wait_ready(socket, POLLWRNORM, deadline, stop) == Ready::Yes) {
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

namespace {

enum class Taken { all, not_yet, never, unknown };

// Whether everything sent has been acknowledged: nothing in flight and the peer's window open
// (a closed one holds back what it has not taken); never when the connection is over with bytes
// in flight; unknown when Windows does not tell.
Taken taken_now(SOCKET socket) {
    DWORD version = 0;
    TCP_INFO_v0 info{};
    DWORD returned = 0;
    if (::WSAIoctl(socket, SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &returned,
                   nullptr, nullptr) != 0 ||
        returned < sizeof info) {
        return Taken::unknown;
    }
    if (info.BytesInFlight == 0 && info.SndWnd > 0) {
        return Taken::all;
    }
    return info.State == TCPSTATE_ESTABLISHED ? Taken::not_yet : Taken::never;
}

}  // namespace

bool taken_within(StreamHandle output, std::chrono::milliseconds limit, const StopFlag* stop) {
    const auto socket = static_cast<SOCKET>(output);
    constexpr DWORD PAUSE_MS = 1;
    const auto deadline = Clock::now() + limit;
    while (true) {
        const Taken taken = taken_now(socket);
        if (taken == Taken::all || taken == Taken::unknown) {
            return true;
        }
        if (taken == Taken::never || (stop != nullptr && *stop != 0) || Clock::now() >= deadline) {
            return false;
        }
        ::Sleep(PAUSE_MS);
    }
}

bool print_text(std::string_view text, bool to_error) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    HANDLE out = ::GetStdHandle(to_error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    std::string_view rest = lines;
    while (!rest.empty()) {
        DWORD put = 0;
        const auto part = static_cast<DWORD>(std::min<std::size_t>(rest.size(), MAXDWORD));
        if (::WriteFile(out, rest.data(), part, &put, nullptr) == 0 || put == 0) {
            return false;
        }
        rest.remove_prefix(put);
    }
    return true;
}

// No mode offered here reads them, and they are no sockets.
StreamHandle standard_input() {
    return static_cast<StreamHandle>(INVALID_SOCKET);
}

StreamHandle standard_output() {
    return static_cast<StreamHandle>(INVALID_SOCKET);
}

}  // namespace qeltra::gateway
