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

#include <optional>
#include <string>

namespace qeltra::gateway {

// The socket address of [ADDRESS:]PORT with a numeric IPv4 or IPv6 ADDRESS (in brackets when
// IPv6; 127.0.0.1 when left out), its size in `size`; nothing when it is no such address.
// Numeric only: no name service is asked.
std::optional<sockaddr_storage> socket_address(const std::string& address, socklen_t& size);

// ADDRESS:PORT, the address in brackets when IPv6.
std::string describe_address(const sockaddr_storage& address);

}  // namespace qeltra::gateway
