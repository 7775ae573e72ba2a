// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/peer_group.h"

#ifndef _WIN32
#include <arpa/inet.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>

namespace qeltra::gateway {

namespace {

// An IPv4 address mapped into IPv6 is ::ffff:a.b.c.d: ten zero bytes, two 0xff, then a.b.c.d.
constexpr std::size_t MAPPED_PREFIX = 12;
constexpr unsigned char MAPPED_MARK = 0xff;
// Must agree with the "/64" appended to the name: 8 bytes are 64 bits.
constexpr std::size_t SITE_BYTES = 8;

}  // namespace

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
    // A copy, because the host half is cleared below and the caller's address is const.
    std::array<unsigned char, sizeof(in6_addr)> bytes{};
    std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr,
                bytes.size());
    const auto zero = [](unsigned char byte) { return byte == 0; };
    if (std::all_of(bytes.begin(), bytes.begin() + MAPPED_PREFIX - 2, zero) &&
        bytes[MAPPED_PREFIX - 2] == MAPPED_MARK && bytes[MAPPED_PREFIX - 1] == MAPPED_MARK) {
        inet_ntop(AF_INET, bytes.data() + MAPPED_PREFIX, text.data(), text.size());
        return text.data();
    }
    // Clearing the last eight bytes before formatting gives every host of a site the same text:
    // 2001:db8:1:2:3:4:5:6 becomes 2001:db8:1:2::/64.
    std::fill(bytes.begin() + SITE_BYTES, bytes.end(), 0);
    inet_ntop(AF_INET6, bytes.data(), text.data(), text.size());
    return std::string(text.data()) + "/64";
}

std::string peer_group_of(std::intptr_t handle) {
    // When no peer address is found, the name is empty, just as for loopback.
    const auto peer = peer_of(handle);
    return peer ? peer_group(*peer) : std::string();
}

}  // namespace qeltra::gateway
