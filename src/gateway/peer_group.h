// SPDX-License-Identifier: GPL-3.0-or-later
// The name under which one peer's connections and new stations are counted.
#pragma once

#include <cstdint>
#include <string>

#include "gateway/socket_address.h"

namespace qeltra::gateway {

// The IPv4 address (also when mapped into IPv6), or the first 64 bits of an IPv6 address,
// which one site is given whole: "2001:db8:1:2::/64". "" for a loopback address, whose
// connections are the node's own (LinBPQ's CMDPORT brings all its users from there), and for
// anything that is no IP address: such peers are not limited one by one.
std::string peer_group(const sockaddr_storage& address);

// The same for the other end of the connection on `handle` (a descriptor, or a Windows SOCKET).
std::string peer_group_of(std::intptr_t handle);

}  // namespace qeltra::gateway
