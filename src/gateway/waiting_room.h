// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's connections that have no session: those that have not given their call sign
// yet, and those turned away. Neither costs a process, a thread or a session slot: each is a
// socket and a small buffer, read without waiting by the listener's loop, in pools of their
// own that are bounded and give up their oldest member when full. So no number of peers that
// open connections and never finish a line can keep a user from another address out.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/line_reading.h"
#include "gateway/system/peer_address.h"
#include "gateway/system/streams.h"

namespace qeltra::gateway {

// At most this many connections wait for their call sign at once: with more, the oldest goes.
// A node sends the call sign as it connects, so a user's connection waits milliseconds, and
// peers that never finish the line would have to open this many in that time to push it out.
inline constexpr std::size_t MAX_WAITING = 256;

using Moment = std::chrono::steady_clock::time_point;

// A connection waiting for its call sign line.
struct Waiting {
    StreamHandle connection;
    PeerAddress peer;
    std::string group;  // limits.h: "" when the peer is not limited one by one
    LineReader lines;
    Moment since;
    Moment ask_at;    // when to ask for the call sign, if not asked yet
    Moment deadline;  // the call sign deadline
    bool asked = false;
};

// What came of a waiting connection.
enum class WaitEnd {
    line,     // its call sign line came: `line` is it, the rest stays in the reader
    gone,     // the peer closed the connection
    timeout,  // no call sign by the deadline
    dropped,  // the waiting room was full: the oldest went
};

struct WaitOutcome {
    WaitEnd end;
    Waiting waiting;
    Line line;
};

class WaitingRoom {
  public:
    // A new connection; what had to leave to make room for it (`dropped`), if anything.
    std::optional<WaitOutcome> add(Waiting waiting);
    // Reads what has come on each connection `readable` names (one flag per handles() entry);
    // asks for the call sign where it is time; the connections done with, each once.
    std::vector<WaitOutcome> tend(const std::vector<bool>& readable, std::string_view ask);
    // The connections, in the order tend() takes their flags.
    [[nodiscard]] std::vector<StreamHandle> handles() const;
    // The next moment tend() has something to do without a read.
    [[nodiscard]] std::optional<Moment> next_moment() const;
    // Closes every connection.
    void close_all();

  private:
    std::deque<Waiting> waiting_;
};

// A connection turned away (every session slot taken, its peer's all taken, no call sign it
// can take, no session to be had for it): told why and its sending side shut; what the peer
// still sends is read and dropped until it closes or the moment is over, for a close with
// unread input resets the connection and can lose the line before the peer reads it.
class TurnedAway {
  public:
    // How long a turned-away connection is given to read why, and how many wait so at once:
    // with more, the oldest is closed anyway.
    static constexpr std::chrono::seconds TIME{2};
    static constexpr std::size_t MOST = 32;

    void turn_away(StreamHandle connection, std::string_view why);
    void tend(const std::vector<bool>& readable);
    [[nodiscard]] std::vector<StreamHandle> handles() const;
    [[nodiscard]] std::optional<Moment> next_moment() const;
    void close_all();

  private:
    struct Peer {
        StreamHandle connection;
        Moment until;
    };
    std::deque<Peer> peers_;
};

}  // namespace qeltra::gateway
