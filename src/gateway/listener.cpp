// SPDX-License-Identifier: GPL-3.0-or-later
// What the listener does the same on every system: its addresses and its door. The loop and
// the system behind it are in posix/listener.cpp and win32/listener.cpp.
#include "gateway/listener.h"

#ifndef _WIN32
#include <arpa/inet.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "gateway/housekeeping.h"
#include "gateway/messages.h"

namespace qeltra::gateway {

namespace {

constexpr unsigned MAX_PORT = 65535;
constexpr unsigned char LOOPBACK_NET = 127;
// An IPv4 address mapped into IPv6 is ::ffff:a.b.c.d: ten zero bytes, two 0xff, then a.b.c.d.
constexpr std::size_t MAPPED_PREFIX = 12;
constexpr unsigned char MAPPED_MARK = 0xff;
// The bytes of an IPv6 address that one site is given whole.
constexpr std::size_t SITE_BYTES = 8;

}  // namespace

std::optional<sockaddr_storage> socket_address(const std::string& address, socklen_t& size) {
    std::string host = "127.0.0.1";
    std::string port = address;
    const auto colon = address.rfind(':');
    if (colon != std::string::npos) {
        host = address.substr(0, colon);
        port = address.substr(colon + 1);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
            host = host.substr(1, host.size() - 2);
        }
    }
    unsigned number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() ||
        number > MAX_PORT) {
        return std::nullopt;
    }
    sockaddr_storage storage{};
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, host.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(static_cast<std::uint16_t>(number));
        size = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, host.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(static_cast<std::uint16_t>(number));
        size = sizeof(sockaddr_in6);
    } else {
        return std::nullopt;
    }
    return storage;
}

std::string describe_address(const sockaddr_storage& address) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &ipv4->sin_addr, text.data(), text.size());
        return std::string(text.data()) + ":" + std::to_string(ntohs(ipv4->sin_port));
    }
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &ipv6->sin6_addr, text.data(), text.size());
    return "[" + std::string(text.data()) + "]:" + std::to_string(ntohs(ipv6->sin6_port));
}

bool is_loopback(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&address);
        return (ntohl(ipv4->sin_addr.s_addr) >> 24U) == LOOPBACK_NET;
    }
    if (address.ss_family != AF_INET6) {
        return false;
    }
    std::array<unsigned char, sizeof(in6_addr)> bytes{};
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(&address);
    std::memcpy(bytes.data(), &ipv6->sin6_addr, bytes.size());
    const auto zero = [](unsigned char byte) { return byte == 0; };
    constexpr std::size_t MARK = MAPPED_PREFIX - 2;
    if (std::all_of(bytes.begin(), bytes.end() - 1, zero) && bytes.back() == 1) {
        return true;  // ::1
    }
    return std::all_of(bytes.begin(), bytes.begin() + MARK, zero) && bytes[MARK] == MAPPED_MARK &&
           bytes[MARK + 1] == MAPPED_MARK && bytes[MAPPED_PREFIX] == LOOPBACK_NET;
}

std::optional<sockaddr_storage> peer_of(std::intptr_t handle) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
#ifdef _WIN32
    const int got =
        getpeername(static_cast<SOCKET>(handle), reinterpret_cast<sockaddr*>(&peer), &size);
#else
    const int got =
        getpeername(static_cast<int>(handle), reinterpret_cast<sockaddr*>(&peer), &size);
#endif
    if (got != 0 || (peer.ss_family != AF_INET && peer.ss_family != AF_INET6)) {
        return std::nullopt;
    }
    return peer;
}

std::string peer_address(std::intptr_t handle) {
    const auto peer = peer_of(handle);
    return peer ? describe_address(*peer) : std::string();
}

std::string peer_group(const sockaddr_storage& address) {
    if (is_loopback(address)) {
        return {};
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &ipv4->sin_addr, text.data(), text.size());
        return text.data();
    }
    if (address.ss_family != AF_INET6) {
        return {};
    }
    std::array<unsigned char, sizeof(in6_addr)> bytes{};
    std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr,
                bytes.size());
    const auto zero = [](unsigned char byte) { return byte == 0; };
    if (std::all_of(bytes.begin(), bytes.begin() + MAPPED_PREFIX - 2, zero) &&
        bytes[MAPPED_PREFIX - 2] == MAPPED_MARK && bytes[MAPPED_PREFIX - 1] == MAPPED_MARK) {
        inet_ntop(AF_INET, bytes.data() + MAPPED_PREFIX, text.data(), text.size());
        return text.data();
    }
    std::fill(bytes.begin() + SITE_BYTES, bytes.end(), 0);
    inet_ntop(AF_INET6, bytes.data(), text.data(), text.size());
    return std::string(text.data()) + "/64";
}

std::string peer_group_of(std::intptr_t handle) {
    const auto peer = peer_of(handle);
    return peer ? peer_group(*peer) : std::string();
}

std::optional<DoorRefusal> door_refusal(int running, int of_group, const std::string& group,
                                        const sockaddr_storage& peer, int per_peer) {
    if (running >= MAX_SESSIONS) {
        const std::string reason = std::to_string(MAX_SESSIONS) + " sessions running";
        return DoorRefusal{BUSY, reason, "refused a connection: " + reason};
    }
    if (!group.empty() && of_group >= per_peer) {
        const std::string reason = std::to_string(per_peer) + " sessions from one address";
        return DoorRefusal{PEER_BUSY, reason,
                           "refused a connection from " + describe_address(peer) + ": " + reason};
    }
    return std::nullopt;
}

DoorLog::DoorLog(const Log& log)
    : refused(log, "refused", "connections"),
      failed_accepts(log, "cannot accept", "connections"),
      failed_starts(log, "cannot start", "sessions"),
      next_station_refusals(std::chrono::steady_clock::now()) {}

void DoorLog::tend(const std::string& directory, const Log& log) {
    refused.tend();
    failed_accepts.tend();
    failed_starts.tend();
    if (const auto now = std::chrono::steady_clock::now(); now >= next_station_refusals) {
        next_station_refusals = now + BURST_WINDOW;
        log_station_refusals(directory, log, false);
    }
}

}  // namespace qeltra::gateway
