// SPDX-License-Identifier: GPL-3.0-or-later
// The address the gateway's listener binds, from its [ADDRESS:]PORT option, and the text that
// names a bound address in the log.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstdint>
#include <optional>
#include <string>

namespace qeltra::gateway {

// The socket address of [ADDRESS:]PORT with a numeric IPv4 or IPv6 ADDRESS (in brackets when
// IPv6; 127.0.0.1 when left out), its size in `size`; nothing when it is no such address.
// Numeric only: no name service is asked.
std::optional<sockaddr_storage> socket_address(const std::string& address, socklen_t& size);

// ADDRESS:PORT, the address in brackets when IPv6.
std::string describe_address(const sockaddr_storage& address);

// Whether the address is a loopback one (127.0.0.0/8, ::1, or 127.x mapped into IPv6): only
// this machine can reach a listener there.
bool is_loopback(const sockaddr_storage& address);

// The other end of a TCP connection on `handle` (a descriptor, or a Windows SOCKET); nothing
// when the handle is no IPv4 or IPv6 socket (a pipe, a terminal, an AX.25 or local socket).
std::optional<sockaddr_storage> peer_of(std::intptr_t handle);
// The same as describe_address gives it; "" for nothing.
std::string peer_address(std::intptr_t handle);

}  // namespace qeltra::gateway
