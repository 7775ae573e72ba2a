// SPDX-License-Identifier: GPL-3.0-or-later
// An IPv4 or IPv6 address and port as a value, the same on every system: what the listener
// binds, where a peer connects from, and the addresses a sysop names. Only the conversion to
// and from the numeric text is the system's (posix/, win32/); nothing asks a name service.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qeltra::gateway {

struct PeerAddress {
    enum class Family { ipv4, ipv6 };
    Family family = Family::ipv4;
    // Network order: an IPv4 address in the first four bytes.
    std::array<std::uint8_t, 16> bytes{};
    std::uint16_t port = 0;

    friend bool operator==(const PeerAddress&, const PeerAddress&) = default;
};

// The numeric IPv4 or IPv6 address `host` (no brackets), with `port`; nothing when it is none.
// The system's half.
std::optional<PeerAddress> numeric_address(const std::string& host, std::uint16_t port);

// The address alone in its numeric text ("192.0.2.7", "2001:db8::1"). The system's half.
std::string address_text(const PeerAddress& address);

// [ADDRESS:]PORT with a numeric ADDRESS (in brackets when IPv6; 127.0.0.1 when left out).
std::optional<PeerAddress> listen_address(std::string_view text);

// ADDRESS:PORT, the address in brackets when IPv6.
std::string describe_address(const PeerAddress& address);

// An IPv4 address mapped into IPv6 (::ffff:a.b.c.d) as the IPv4 address it is; any other
// address as it is.
PeerAddress unmapped(const PeerAddress& address);

// Whether the address is a loopback one (127.0.0.0/8, ::1, or 127.x mapped into IPv6): only
// this machine can reach a listener there.
bool is_loopback(const PeerAddress& address);

// A network the sysop names, ADDRESS or ADDRESS/BITS, IPv4 or IPv6.
struct AddressPrefix {
    PeerAddress network;
    unsigned bits = 0;
};

// ADDRESS or ADDRESS/BITS (the whole address when BITS is left out); nothing when it is none.
std::optional<AddressPrefix> address_prefix(std::string_view text);

// ADDRESS/BITS, as address_prefix reads it.
std::string describe_prefix(const AddressPrefix& prefix);

// Whether `address` (unmapped) lies in `prefix`.
bool in_prefix(const PeerAddress& address, const AddressPrefix& prefix);

}  // namespace qeltra::gateway
