// SPDX-License-Identifier: GPL-3.0-or-later
// The gateway's own TCP listener, for a quick start and for systems without inetd or systemd:
// a session per connection, each in a process of its own (POSIX) or a thread of its own
// (Windows); the addresses it binds and its peers come from; and the door, where a connection
// is turned away before it has a session.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gateway/connection.h"
#include "gateway/log.h"
#include "gateway/request.h"

namespace qeltra::gateway {

// At most this many sessions at once; a connection beyond them is told so and closed, after a
// moment in which what it sends is read and dropped, so that the closing does not reset the
// connection before the peer has read why.
inline constexpr int MAX_SESSIONS = 100;
// How long a turned-away connection is given to read why before it is closed, and how many
// wait so at once: with more, the oldest is closed anyway.
inline constexpr std::chrono::seconds TURN_AWAY_TIME{2};
inline constexpr std::size_t MAX_TURNED_AWAY = 32;

// Listens on `address` ([ADDRESS:]PORT, the address 127.0.0.1 when left out) until SIGTERM or
// SIGINT (POSIX, where the running sessions are told to end and waited for a bounded time),
// Ctrl+C or Ctrl+Break (Windows, where the gateway ends when the running sessions have).
// Returns the exit status: 1 when it cannot listen.
// On SIGHUP (POSIX) `reread` updates the settings for the sessions started after it; it logs
// why and returns false when it keeps them as they were.
using RereadSettings = std::function<bool(RunSettings&, SessionLimits&)>;
int serve_listener(const std::string& address, const RunSettings& settings,
                   const SessionLimits& limits, const Log& log, const RereadSettings& reread = {});

// ---- Addresses ------------------------------------------------------------------------------
// The address the listener binds, from its [ADDRESS:]PORT option, the text that names an
// address in the log, and the name under which one peer's connections and new stations are
// counted.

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

// The IPv4 address (also when mapped into IPv6), or the first 64 bits of an IPv6 address,
// which one site is given whole: "2001:db8:1:2::/64". "" for a loopback address, whose
// connections are the node's own (LinBPQ's CMDPORT brings all its users from there), and for
// anything that is no IP address: such peers are not limited one by one.
std::string peer_group(const sockaddr_storage& address);

// The same for the other end of the connection on `handle` (a descriptor, or a Windows SOCKET).
std::string peer_group_of(std::intptr_t handle);

// ---- The door -------------------------------------------------------------------------------
// Why a listener turns a connection away before it has a session, the same on every system:
// every session slot taken, or all the sessions one peer may have; and the refusals of new
// stations that the sessions counted (housekeeping.h), which the listener logs.

struct DoorRefusal {
    std::string_view line;  // to the peer, CR LF
    std::string reason;     // for the log's count of a burst
    std::string first;      // the log line of the burst's first
};

// With `running` sessions of which `of_group` are of the peer's group (peer_group; "" when it
// is not limited one by one): why the peer is turned away, or nothing.
std::optional<DoorRefusal> door_refusal(int running, int of_group, const std::string& group,
                                        const sockaddr_storage& peer, int per_peer);

// What a listener turns away, in the log once per burst: connections refused at the door,
// accepts and session starts that failed; and, once a burst window, the sessions' refusals of
// new stations.
struct DoorLog {
    explicit DoorLog(const Log& log);
    // Between connections: the counts of the bursts that are over.
    void tend(const std::string& directory, const Log& log);

    BurstLog refused;
    BurstLog failed_accepts;
    BurstLog failed_starts;
    std::chrono::steady_clock::time_point next_station_refusals;
};

}  // namespace qeltra::gateway
