// SPDX-License-Identifier: GPL-3.0-or-later
// What the listener needs of the system's sockets: a listening socket, connections accepted
// without being inherited by any run, a wait on many of them with a deadline, and reads, sends
// and closes that never wait. The loop over them is written once (listener.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/system/peer_address.h"
#include "gateway/system/streams.h"

namespace qeltra::gateway {

// Starts what the system needs for sockets (Windows Sockets); what is wrong when it cannot.
std::optional<std::string> start_network();
void end_network();

// A socket listening on `address` that no run inherits and whose accepts do not wait; the
// address it is bound to (port 0 takes any free port) in `bound`. Nothing, and why in
// `problem` in words for a sysop, when it cannot listen.
std::optional<StreamHandle> open_listening(const PeerAddress& address, PeerAddress& bound,
                                           std::string& problem);

enum class AcceptOutcome {
    accepted,  // a connection, in `connection` and `peer`
    none,      // nothing waiting
    lost,      // the connection's own trouble (it was reset, say): the next one is fine
    short_of,  // the system is short of descriptors or memory: the connection stays queued
};

struct Accepted {
    AcceptOutcome outcome = AcceptOutcome::none;
    StreamHandle connection = -1;
    PeerAddress peer;
    std::string problem;  // for short_of: the system's words
};

// One connection, if one is waiting: not inherited by any run, its reads and sends not
// waiting.
Accepted accept_connection(StreamHandle listening);

// Waits until one of `handles` can be read (a listening socket: can accept), until `limit` at
// the most, or until a signal or the stop flag cuts the wait short; `readable` says which
// (as many as `handles`).
void wait_readable(const std::vector<StreamHandle>& handles, std::chrono::milliseconds limit,
                   std::vector<bool>& readable);

enum class ReceiveOutcome { data, nothing, end };

// What has come on the connection, up to `size` bytes, without waiting.
ReceiveOutcome receive_now(StreamHandle connection, char* buffer, std::size_t size,
                           std::size_t& got);

// Sends what the connection takes now of `bytes`; the rest is dropped.
void send_now(StreamHandle connection, std::string_view bytes);

// Shuts the sending side: the peer reads what was sent, then the end.
void shut_sending(StreamHandle connection);

void close_connection(StreamHandle connection);

// The other end of the connection on `handle`; nothing when the handle is no IPv4 or IPv6
// socket (a pipe, a terminal, an AX.25 or local socket).
std::optional<PeerAddress> peer_of(StreamHandle handle);

}  // namespace qeltra::gateway
