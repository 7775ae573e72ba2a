/*
 * Turns the listener's address option into a socket address and a bound address back into text,
 * keeping no state between calls. Parsing checks the port first, then tries the host as IPv4 and
 * as IPv6. The family stored then decides how the address is written out again.
 */
#include "gateway/socket_address.h"

#ifndef _WIN32
#include <arpa/inet.h>
#endif

#include <array>
#include <charconv>
#include <cstdint>

namespace qeltra::gateway {

namespace {

constexpr unsigned MAX_PORT = 65535;

}  // namespace

std::optional<sockaddr_storage> socket_address(const std::string& address, socklen_t& size) {
    std::string host = "127.0.0.1";
    std::string port = address;
    // The last colon splits, so those inside an IPv6 address stay with the host: [::1]:8000 gives
    // [::1] and 8000. The default host holds only without a colon; :8000 leaves an empty host,
    // which is refused below.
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
    // The end check refuses trailing text such as 80x. The range check must precede the 16-bit
    // casts, where 65536 would become 0.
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
    // Any family but AF_INET is read as IPv6, so callers must pass one of the two.
    if (address.ss_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &ipv4->sin_addr, text.data(), text.size());
        return std::string(text.data()) + ":" + std::to_string(ntohs(ipv4->sin_port));
    }
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &ipv6->sin6_addr, text.data(), text.size());
    return "[" + std::string(text.data()) + "]:" + std::to_string(ntohs(ipv6->sin6_port));
}

}  // namespace qeltra::gateway
