// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/waiting_room.h"

#include <algorithm>
#include <array>
#include <utility>

#include "gateway/system/network.h"

namespace qeltra::gateway {

namespace {

// Keeps two queues of connections, oldest first, and works through them without threads.
// WaitingRoom holds a connection until a line, its end or its deadline, then hands it back still
// open in a WaitOutcome; TurnedAway closes its connections itself. A round takes handles() and
// next_moment() to wait on, then gives tend() the flags, which are matched by position alone. An
// add() or turn_away() that drops the front between handles() and tend() would shift every flag to
// the wrong connection.
constexpr std::size_t READ_CHUNK = 4096;
// With READ_CHUNK this bounds what one turned-away peer can have read in a round to 16 * 4096 =
// 65536 bytes.
constexpr int DRAIN_READS = 16;

}  // namespace

std::optional<WaitOutcome> WaitingRoom::add(Waiting waiting) {
    std::optional<WaitOutcome> dropped;
    // Making room before the push keeps the size at MAX_WAITING or below. The connection that
    // leaves is not closed here: its handle goes out with the outcome.
    if (waiting_.size() >= MAX_WAITING) {
        dropped = WaitOutcome{WaitEnd::dropped, std::move(waiting_.front()), Line{}};
        waiting_.pop_front();
    }
    waiting_.push_back(std::move(waiting));
    return dropped;
}

std::vector<WaitOutcome> WaitingRoom::tend(const std::vector<bool>& readable,
                                           std::string_view ask) {
    std::vector<WaitOutcome> done;
    const auto now = std::chrono::steady_clock::now();
    // Entries that are done are moved from but stay in place until the loop ends, so that `at`
    // keeps matching `readable`.
    std::vector<bool> leaves(waiting_.size(), false);
    for (std::size_t at = 0; at < waiting_.size(); ++at) {
        Waiting& one = waiting_[at];
        std::optional<WaitEnd> end;
        if (at < readable.size() && readable[at]) {
            std::array<char, READ_CHUNK> buffer{};
            std::size_t got = 0;
            const ReceiveOutcome outcome =
                receive_now(one.connection, buffer.data(), buffer.size(), got);
            if (outcome == ReceiveOutcome::data) {
                one.lines.feed(std::string_view(buffer.data(), got));
            } else if (outcome == ReceiveOutcome::end) {
                one.lines.finish();
                end = WaitEnd::gone;
            }
        }
        // The line is looked for before the end and the deadline, so a peer that sends its line
        // and closes at once, or is read just at the deadline, still counts as `line`.
        if (one.lines.has_line()) {
            Line line = one.lines.take_line();
            done.push_back({WaitEnd::line, std::move(one), std::move(line)});
            leaves[at] = true;
        } else if (end || now >= one.deadline) {
            done.push_back({end.value_or(WaitEnd::timeout), std::move(one), Line{}});
            leaves[at] = true;
        } else if (!one.asked && now >= one.ask_at) {
            // Set whatever becomes of the send: the question goes out once, and next_moment()
            // moves on to the deadline instead of returning a moment already past.
            one.asked = true;
            send_now(one.connection, ask);
        }
    }
    std::size_t at = 0;
    std::erase_if(waiting_, [&](const Waiting&) { return leaves[at++]; });
    return done;
}

std::vector<StreamHandle> WaitingRoom::handles() const {
    std::vector<StreamHandle> handles;
    handles.reserve(waiting_.size());
    for (const Waiting& one : waiting_) {
        handles.push_back(one.connection);
    }
    return handles;
}

std::optional<Moment> WaitingRoom::next_moment() const {
    std::optional<Moment> next;
    for (const Waiting& one : waiting_) {
        // A deadline that falls before `ask_at` still has to wake the loop.
        const auto moment = one.asked ? one.deadline : std::min(one.ask_at, one.deadline);
        next = next ? std::min(*next, moment) : moment;
    }
    return next;
}

void WaitingRoom::close_all() {
    for (const Waiting& one : waiting_) {
        close_connection(one.connection);
    }
    waiting_.clear();
}

void TurnedAway::turn_away(StreamHandle connection, std::string_view why) {
    send_now(connection, why);
    // The reason has to go out before this, since nothing can be sent afterwards.
    shut_sending(connection);
    if (peers_.size() >= MOST) {
        close_connection(peers_.front().connection);
        peers_.pop_front();
    }
    peers_.push_back({connection, std::chrono::steady_clock::now() + TIME});
}

void TurnedAway::tend(const std::vector<bool>& readable) {
    const auto now = std::chrono::steady_clock::now();
    std::size_t at = 0;
    std::erase_if(peers_, [&](const Peer& peer) {
        bool gone = false;
        if (at < readable.size() && readable[at]) {
            std::array<char, READ_CHUNK> buffer{};
            std::size_t got = 0;
            // A few reads a round: a peer that floods cannot hold the loop.
            ReceiveOutcome outcome = ReceiveOutcome::data;
            for (int reads = 0; reads < DRAIN_READS && outcome == ReceiveOutcome::data; ++reads) {
                outcome = receive_now(peer.connection, buffer.data(), buffer.size(), got);
            }
            // A peer with nothing more to read for now, or with data left after the last read,
            // stays until its time is over.
            gone = outcome == ReceiveOutcome::end;
        }
        // Counts peers without a flag too, or the later flags would go to the wrong ones.
        ++at;
        if (gone || now >= peer.until) {
            close_connection(peer.connection);
            return true;
        }
        return false;
    });
}

std::vector<StreamHandle> TurnedAway::handles() const {
    std::vector<StreamHandle> handles;
    handles.reserve(peers_.size());
    for (const Peer& peer : peers_) {
        handles.push_back(peer.connection);
    }
    return handles;
}

std::optional<Moment> TurnedAway::next_moment() const {
    if (peers_.empty()) {
        return std::nullopt;
    }
    // Each peer gets the same TIME on a clock that never goes back, so the front one is due first.
    // WaitingRoom has to look at all its entries, whose moments come from the caller.
    return peers_.front().until;
}

void TurnedAway::close_all() {
    for (const Peer& peer : peers_) {
        close_connection(peer.connection);
    }
    peers_.clear();
}

}  // namespace qeltra::gateway
