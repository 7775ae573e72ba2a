// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of network.h and of the address text (peer_address.h).
#include "gateway/system/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "process/system_error.h"

namespace qeltra::gateway {

namespace {

constexpr int BACKLOG = 64;

// Every family but AF_INET is read as IPv6, so a caller must pass one of the two. The IPv4 branch
// leaves `family` as PeerAddress initialises it. Address bytes stay in network order; only the
// port is turned into host order.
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

// The reverse of address_of. The length returned is that of the structure filled in, which bind
// needs, not that of the whole storage. Clearing the storage first leaves the IPv6 flow label and
// scope at zero.
socklen_t storage_of(const PeerAddress& address, sockaddr_storage& storage) {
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

}  // namespace

std::optional<PeerAddress> numeric_address(const std::string& host, std::uint16_t port) {
    PeerAddress address;
    address.port = port;
    if (inet_pton(AF_INET, host.c_str(), address.bytes.data()) == 1) {
        return address;
    }
    address.family = PeerAddress::Family::ipv6;
    if (inet_pton(AF_INET6, host.c_str(), address.bytes.data()) == 1) {
        return address;
    }
    return std::nullopt;
}

std::string address_text(const PeerAddress& address) {
    // INET6_ADDRSTRLEN has room for the longest text of either family with its terminating zero.
    std::array<char, INET6_ADDRSTRLEN> text{};
    inet_ntop(address.family == PeerAddress::Family::ipv4 ? AF_INET : AF_INET6,
              address.bytes.data(), text.data(), text.size());
    return text.data();
}

// POSIX sockets need no set-up for the process, so there is nothing to start here or to undo in
// end_network.
std::optional<std::string> start_network() {
    return std::nullopt;
}

void end_network() {}

std::optional<StreamHandle> open_listening(const PeerAddress& address, PeerAddress& bound,
                                           std::string& problem) {
    sockaddr_storage wanted{};
    const socklen_t size = storage_of(address, wanted);
    // Non-blocking, so that an accept after a poll cannot hang when the waiting connection has
    // gone in between.
    const int fd = socket(wanted.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int yes = 1;
    // The chain stops at the first step that fails, so errno below is that step's. SO_REUSEADDR
    // must be set before bind to let a restarted listener take a port whose old connections are
    // still in TIME_WAIT.
    const bool ok = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                    bind(fd, reinterpret_cast<const sockaddr*>(&wanted), size) == 0 &&
                    listen(fd, BACKLOG) == 0;
    if (!ok) {
        // The text is made before close, which may change errno.
        problem = process::system_error_text(errno);
        if (fd >= 0) {
            close(fd);
        }
        return std::nullopt;
    }
    sockaddr_storage local{};
    socklen_t local_size = sizeof local;
    // With port 0 the system picks a free port, and only getsockname tells which. If that fails,
    // `bound` repeats the address asked for.
    bound = getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) == 0
                ? address_of(local)
                : address;
    return fd;
}

Accepted accept_connection(StreamHandle listening) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    Accepted accepted;
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
    // are given again.
    const int fd = accept4(static_cast<int>(listening), reinterpret_cast<sockaddr*>(&peer), &size,
                           SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
        accepted.outcome = AcceptOutcome::accepted;
        accepted.connection = fd;
        accepted.peer = address_of(peer);
        return accepted;
    }
    const int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) {
        accepted.outcome = AcceptOutcome::none;
    } else if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
        // The connection stays queued, so the listening socket stays readable: a caller that
        // retries without a pause would spin.
        accepted.outcome = AcceptOutcome::short_of;
        accepted.problem = process::system_error_text(error);
    } else {
        // What is left is mostly one connection's own trouble, such as ECONNABORTED when its peer
        // gave up while queued.
        accepted.outcome = AcceptOutcome::lost;
    }
    return accepted;
}

// `readable` is refilled to match `handles` index by index. A negative limit becomes 0, since poll
// would take it as a wait without end.
void wait_readable(const std::vector<StreamHandle>& handles, std::chrono::milliseconds limit,
                   std::vector<bool>& readable) {
    std::vector<pollfd> requests;
    requests.reserve(handles.size());
    for (const StreamHandle handle : handles) {
        requests.push_back({static_cast<int>(handle), POLLIN, 0});
    }
    const int ready = poll(requests.data(), requests.size(),
                           static_cast<int>(std::max<std::int64_t>(limit.count(), 0)));
    readable.assign(handles.size(), false);
    // On a timeout (0) or a failure such as a signal (-1) the loop is skipped and every entry
    // stays false.
    for (std::size_t i = 0; ready > 0 && i < requests.size(); ++i) {
        // A hang-up or an error counts as readable too, so that the next receive meets it and
        // reports the end.
        readable[i] = (requests[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
}

// `got` is set only with the outcome `data`. `size` must be above zero, since a receive of no
// bytes returns 0, which is taken for the end.
ReceiveOutcome receive_now(StreamHandle connection, char* buffer, std::size_t size,
                           std::size_t& got) {
    while (true) {
        const ssize_t read = recv(static_cast<int>(connection), buffer, size, MSG_DONTWAIT);
        if (read > 0) {
            got = static_cast<std::size_t>(read);
            return ReceiveOutcome::data;
        }
        if (read < 0 && errno == EINTR) {
            continue;
        }
        // Both an orderly close (0) and an error such as ECONNRESET are the end.
        return read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? ReceiveOutcome::nothing
                                                                     : ReceiveOutcome::end;
    }
}

// One try only: bytes that do not fit the send buffer are dropped rather than waited for.
// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, which by default would end the process.
void send_now(StreamHandle connection, std::string_view bytes) {
    [[maybe_unused]] const ssize_t sent =
        send(static_cast<int>(connection), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

// Shuts one direction only: the peer sees the end of the stream after what was already sent, and
// its own bytes can still be received.
void shut_sending(StreamHandle connection) {
    shutdown(static_cast<int>(connection), SHUT_WR);
}

void close_connection(StreamHandle connection) {
    close(static_cast<int>(connection));
}

std::optional<PeerAddress> peer_of(StreamHandle handle) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    // A handle that is no connected socket fails getpeername. The family test keeps others, such
    // as a Unix socket, from being read as IPv6 by address_of.
    if (getpeername(static_cast<int>(handle), reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        (peer.ss_family != AF_INET && peer.ss_family != AF_INET6)) {
        return std::nullopt;
    }
    return address_of(peer);
}

}  // namespace qeltra::gateway
