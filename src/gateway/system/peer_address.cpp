// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/system/peer_address.h"

#include <algorithm>
#include <charconv>

namespace qeltra::gateway {

namespace {

// Turns text into addresses and prefixes and back, and tests an address for loopback or for lying
// in a prefix. Parsing hands the digits to whole_number and the rest to numeric_address, and gives
// nothing as soon as either does. The tests pass the address through unmapped first, so a peer
// seen as ::ffff:a.b.c.d is held to the IPv4 rules. address_prefix stores its network unmapped
// too, which lets in_prefix compare the two families directly.
constexpr unsigned MAX_PORT = 65535;
constexpr std::uint8_t LOOPBACK_NET = 127;
// An IPv4 address mapped into IPv6 is ::ffff:a.b.c.d: ten zero bytes, two 0xff, then a.b.c.d.
constexpr std::size_t MAPPED_PREFIX = 12;
constexpr std::uint8_t MAPPED_MARK = 0xff;
constexpr unsigned BITS_PER_BYTE = 8;
constexpr unsigned IPV4_BITS = 32;
constexpr unsigned IPV6_BITS = 128;

bool is_mapped(const PeerAddress& address) {
    const auto& b = address.bytes;
    return address.family == PeerAddress::Family::ipv6 &&
           std::all_of(b.begin(), b.begin() + MAPPED_PREFIX - 2, [](auto x) { return x == 0; }) &&
           b[MAPPED_PREFIX - 2] == MAPPED_MARK && b[MAPPED_PREFIX - 1] == MAPPED_MARK;
}

std::optional<unsigned> whole_number(std::string_view text, unsigned most) {
    unsigned number = 0;
    // from_chars takes no sign or leading blank for an unsigned and stops at the first character
    // that is no digit, so "80x" fails the `end` check below. A number too large for unsigned sets
    // `error`.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number > most) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::optional<PeerAddress> listen_address(std::string_view text) {
    std::string host = "127.0.0.1";
    std::string_view port = text;
    // The last colon splits, so "[::1]:8023" gives "[::1]" and "8023". Without a colon the text is
    // a port alone and the default host stays.
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        std::string_view named = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (named.size() >= 2 && named.front() == '[' && named.back() == ']') {
            named = named.substr(1, named.size() - 2);
        }
        host = named;
    }
    const auto number = whole_number(port, MAX_PORT);
    if (!number) {
        return std::nullopt;
    }
    // The cast loses nothing: whole_number has held the number to MAX_PORT.
    return numeric_address(host, static_cast<std::uint16_t>(*number));
}

std::string describe_address(const PeerAddress& address) {
    const std::string port = std::to_string(address.port);
    return address.family == PeerAddress::Family::ipv4 ? address_text(address) + ":" + port
                                                       : "[" + address_text(address) + "]:" + port;
}

PeerAddress unmapped(const PeerAddress& address) {
    if (!is_mapped(address)) {
        return address;
    }
    PeerAddress ipv4;
    ipv4.port = address.port;
    // The family is ipv4 by default and the other twelve bytes stay zero, which matters because
    // operator== compares all sixteen.
    std::copy_n(address.bytes.begin() + MAPPED_PREFIX, 4, ipv4.bytes.begin());
    return ipv4;
}

bool is_loopback(const PeerAddress& address) {
    const PeerAddress plain = unmapped(address);
    if (plain.family == PeerAddress::Family::ipv4) {
        return plain.bytes[0] == LOOPBACK_NET;
    }
    const auto& b = plain.bytes;
    return std::all_of(b.begin(), b.end() - 1, [](auto x) { return x == 0; }) && b.back() == 1;
}

std::optional<AddressPrefix> address_prefix(std::string_view text) {
    const auto slash = text.find('/');
    // Without a slash `slash` is npos, and substr then takes the whole text.
    const auto network = numeric_address(std::string(text.substr(0, slash)), 0);
    if (!network) {
        return std::nullopt;
    }
    AddressPrefix prefix{unmapped(*network), 0};
    const unsigned most =
        prefix.network.family == PeerAddress::Family::ipv4 ? IPV4_BITS : IPV6_BITS;
    prefix.bits = most;
    if (slash != std::string_view::npos) {
        const auto bits = whole_number(text.substr(slash + 1), most);
        if (!bits) {
            return std::nullopt;
        }
        prefix.bits = *bits;
    }
    return prefix;
}

std::string describe_prefix(const AddressPrefix& prefix) {
    return address_text(prefix.network) + "/" + std::to_string(prefix.bits);
}

bool in_prefix(const PeerAddress& address, const AddressPrefix& prefix) {
    const PeerAddress plain = unmapped(address);
    if (plain.family != prefix.network.family) {
        return false;
    }
    const unsigned whole = prefix.bits / BITS_PER_BYTE;
    if (!std::equal(plain.bytes.begin(), plain.bytes.begin() + whole,
                    prefix.network.bytes.begin())) {
        return false;
    }
    const unsigned rest = prefix.bits % BITS_PER_BYTE;
    // With /128 `whole` is 16, and at() below would throw. With /0 every address of the family
    // matches.
    if (rest == 0) {
        return true;
    }
    const auto mask = static_cast<std::uint8_t>(0xFFU << (BITS_PER_BYTE - rest));
    return (plain.bytes.at(whole) & mask) == (prefix.network.bytes.at(whole) & mask);
}

}  // namespace qeltra::gateway
