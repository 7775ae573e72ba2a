// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of network.h and of the address text (peer_address.h): Windows Sockets.
#include "gateway/system/network.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "gateway/system/stop_signals.h"
#include "process/system_error.h"

namespace qeltra::gateway {

namespace {

using process::system_error_text;

constexpr int BACKLOG = 64;
constexpr WORD WINSOCK_VERSION_2_2 = 0x0202;
// The longest one wait for the listener's sockets lasts before the stop flag is looked at
// again: no signal cuts a wait short here.
constexpr std::chrono::milliseconds STOP_SLICE{100};

PeerAddress address_of(const sockaddr_storage& storage) {
    PeerAddress address;
    if (storage.ss_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&storage);
        std::memcpy(address.bytes.data(), &ipv4->sin_addr, sizeof ipv4->sin_addr);
        address.port = ntohs(ipv4->sin_port);
    } else {
        const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        address.family = PeerAddress::Family::ipv6;
        std::memcpy(address.bytes.data(), &ipv6->sin6_addr, sizeof ipv6->sin6_addr);
        address.port = ntohs(ipv6->sin6_port);
    }
    return address;
}

int storage_of(const PeerAddress& address, sockaddr_storage& storage) {
    storage = {};
    if (address.family == PeerAddress::Family::ipv4) {
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
        ipv4->sin_family = AF_INET;
        std::memcpy(&ipv4->sin_addr, address.bytes.data(), sizeof ipv4->sin_addr);
        ipv4->sin_port = htons(address.port);
        return sizeof(sockaddr_in);
    }
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
    ipv6->sin6_family = AF_INET6;
    std::memcpy(&ipv6->sin6_addr, address.bytes.data(), sizeof ipv6->sin6_addr);
    ipv6->sin6_port = htons(address.port);
    return sizeof(sockaddr_in6);
}

// A socket no run of qeltra inherits, so that a connection ends when its session does, and
// whose calls do not wait. Whether the handle's flag could be cleared is not asked: on some
// systems a layered provider (a firewall's, say) refuses it for the sockets it stands in for,
// and the listening socket is made not inheritable in the first place.
bool keep_to_gateway(SOCKET socket) {
    ::SetHandleInformation(reinterpret_cast<HANDLE>(socket),  // NOLINT(performance-no-int-to-ptr)
                           HANDLE_FLAG_INHERIT, 0);
    // The command's value does not fit the parameter's type: the headers' own doing.
    const auto set_non_blocking = static_cast<long>(FIONBIO);
    u_long non_blocking = 1;
    return ::ioctlsocket(socket, set_non_blocking, &non_blocking) == 0;
}

// Why the listener could not bind or listen, in words for the two a sysop meets: the port
// taken by another program (a gateway started already, say), or kept from this one, which
// Windows does for a port another program holds for itself and for the ranges it reserves.
std::string listen_failure(int error, const PeerAddress& wanted) {
    const std::string port = "port " + std::to_string(wanted.port);
    if (error == WSAEADDRINUSE) {
        return port + " is in use by another program (a gateway started already?): stop it, " +
               "or choose another port";
    }
    if (error == WSAEACCES) {
        return port + " is held by another program for itself or reserved by Windows (netsh " +
               "interface ipv4 show excludedportrange protocol=tcp): choose another port";
    }
    return system_error_text(error);
}

int chunk_size(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

}  // namespace

std::optional<PeerAddress> numeric_address(const std::string& host, std::uint16_t port) {
    PeerAddress address;
    address.port = port;
    if (::inet_pton(AF_INET, host.c_str(), address.bytes.data()) == 1) {
        return address;
    }
    address.family = PeerAddress::Family::ipv6;
    if (::inet_pton(AF_INET6, host.c_str(), address.bytes.data()) == 1) {
        return address;
    }
    return std::nullopt;
}

std::string address_text(const PeerAddress& address) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    ::inet_ntop(address.family == PeerAddress::Family::ipv4 ? AF_INET : AF_INET6,
                address.bytes.data(), text.data(), text.size());
    return text.data();
}

std::optional<std::string> start_network() {
    WSADATA winsock{};
    if (const int error = ::WSAStartup(WINSOCK_VERSION_2_2, &winsock); error != 0) {
        return "cannot start Windows Sockets: " + system_error_text(error);
    }
    return std::nullopt;
}

void end_network() {
    ::WSACleanup();
}

std::optional<StreamHandle> open_listening(const PeerAddress& address, PeerAddress& bound,
                                           std::string& problem) {
    sockaddr_storage wanted{};
    const int size = storage_of(address, wanted);
    const SOCKET listening = ::WSASocketW(wanted.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                          WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    // Exclusive: no other program may bind the same port and take the users' connections.
    const BOOL yes = TRUE;
    const bool ok = listening != INVALID_SOCKET && keep_to_gateway(listening) &&
                    ::setsockopt(listening, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                                 reinterpret_cast<const char*>(&yes), sizeof yes) == 0 &&
                    ::bind(listening, reinterpret_cast<const sockaddr*>(&wanted), size) == 0 &&
                    ::listen(listening, BACKLOG) == 0;
    if (!ok) {
        problem = listen_failure(::WSAGetLastError(), address);
        if (listening != INVALID_SOCKET) {
            ::closesocket(listening);
        }
        return std::nullopt;
    }
    sockaddr_storage local{};
    int local_size = sizeof local;
    bound = ::getsockname(listening, reinterpret_cast<sockaddr*>(&local), &local_size) == 0
                ? address_of(local)
                : address;
    return static_cast<StreamHandle>(listening);
}

Accepted accept_connection(StreamHandle listening) {
    sockaddr_storage peer{};
    int size = sizeof peer;
    Accepted accepted;
    const SOCKET connection =
        ::accept(static_cast<SOCKET>(listening), reinterpret_cast<sockaddr*>(&peer), &size);
    if (connection != INVALID_SOCKET) {
        if (!keep_to_gateway(connection)) {
            // One whose calls would wait: not one the loop can serve.
            ::closesocket(connection);
            accepted.outcome = AcceptOutcome::lost;
            return accepted;
        }
        accepted.outcome = AcceptOutcome::accepted;
        accepted.connection = static_cast<StreamHandle>(connection);
        accepted.peer = address_of(peer);
        return accepted;
    }
    const int error = ::WSAGetLastError();
    if (error == WSAEWOULDBLOCK || error == WSAEINTR) {
        accepted.outcome = AcceptOutcome::none;
    } else if (error == WSAEMFILE || error == WSAENOBUFS) {
        accepted.outcome = AcceptOutcome::short_of;
        accepted.problem = system_error_text(error);
    } else {
        accepted.outcome = AcceptOutcome::lost;
    }
    return accepted;
}

// WSAPoll rather than select: select takes 64 sockets at the most here, and the listener
// waits on its waiting and turned-away connections too.
void wait_readable(const std::vector<StreamHandle>& handles, std::chrono::milliseconds limit,
                   std::vector<bool>& readable) {
    std::vector<WSAPOLLFD> requests;
    requests.reserve(handles.size());
    for (const StreamHandle handle : handles) {
        requests.push_back({static_cast<SOCKET>(handle), POLLRDNORM, 0});
    }
    readable.assign(handles.size(), false);
    const StopFlag& stop = stop_flag();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int ready = 0;
    while (ready == 0 && stop == 0) {
        const auto slice = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(
                                          deadline - std::chrono::steady_clock::now()),
                                      std::chrono::milliseconds(0), STOP_SLICE);
        const auto wait = static_cast<INT>(slice.count());
        ready = requests.empty()
                    ? -1
                    : ::WSAPoll(requests.data(), static_cast<ULONG>(requests.size()), wait);
        if (ready < 0) {
            // Nothing to wait on, or a wait that failed: the slice is slept all the same, so
            // that the loop does not spin.
            ready = 0;
            ::Sleep(static_cast<DWORD>(wait));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    for (std::size_t i = 0; ready > 0 && i < requests.size(); ++i) {
        readable[i] = (requests[i].revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
    }
}

ReceiveOutcome receive_now(StreamHandle connection, char* buffer, std::size_t size,
                           std::size_t& got) {
    const int read = ::recv(static_cast<SOCKET>(connection), buffer, chunk_size(size), 0);
    if (read > 0) {
        got = static_cast<std::size_t>(read);
        return ReceiveOutcome::data;
    }
    return read == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK ? ReceiveOutcome::nothing
                                                                         : ReceiveOutcome::end;
}

void send_now(StreamHandle connection, std::string_view bytes) {
    ::send(static_cast<SOCKET>(connection), bytes.data(), chunk_size(bytes.size()), 0);
}

void shut_sending(StreamHandle connection) {
    ::shutdown(static_cast<SOCKET>(connection), SD_SEND);
}

void close_connection(StreamHandle connection) {
    ::closesocket(static_cast<SOCKET>(connection));
}

std::optional<PeerAddress> peer_of(StreamHandle handle) {
    sockaddr_storage peer{};
    int size = sizeof peer;
    if (::getpeername(static_cast<SOCKET>(handle), reinterpret_cast<sockaddr*>(&peer), &size) !=
            0 ||
        (peer.ss_family != AF_INET && peer.ss_family != AF_INET6)) {
        return std::nullopt;
    }
    return address_of(peer);
}

}  // namespace qeltra::gateway
