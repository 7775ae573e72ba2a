// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/connection.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qeltra::gateway {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t READ_CHUNK = 4096;
// After the session's life is over, the few lines that say so still get this long to go out.
constexpr std::chrono::seconds LAST_WORDS{5};

// Rounded up, so that a wait that ends is over.
std::chrono::milliseconds time_until(Clock::time_point moment) {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(moment - Clock::now()),
                    std::chrono::milliseconds(0));
}

}  // namespace

Connection::Connection(StreamHandle input, StreamHandle output, const HostProfile& host,
                       std::size_t max_line, const SessionLimits& limits, const StopFlag* stop)
    : input_(input),
      output_(output),
      host_(host),
      limits_(limits),
      end_of_life_(Clock::now() + limits.life),
      lines_(max_line, host.strip_telnet),
      stop_(stop) {}

Connection::Connection(StreamHandle handle, const HostProfile& host, LineReader lines,
                       const SessionLimits& limits, std::chrono::steady_clock::time_point start,
                       const StopFlag* stop)
    : input_(handle),
      output_(handle),
      host_(host),
      limits_(limits),
      end_of_life_(start + limits.life),
      lines_(std::move(lines)),
      stop_(stop) {}

ReadStatus Connection::read_line(std::string& line) {
    return read_line(line, limits_.idle_time);
}

ReadStatus Connection::read_line(std::string& line, std::chrono::milliseconds wait) {
    if (stopped()) {
        return ReadStatus::Stopped;
    }
    const auto now = Clock::now();
    if (expired_ || now >= end_of_life_) {
        return ReadStatus::Expired;
    }
    // The wait is for the whole line: bytes that trickle in do not start it again.
    const bool life_first = end_of_life_ <= now + wait;
    const auto deadline = life_first ? end_of_life_ : now + wait;
    while (!lines_.has_line()) {
        if (ended_) {
            return ReadStatus::End;
        }
        const auto left = time_until(deadline);
        std::array<char, READ_CHUNK> buffer{};
        std::size_t got = 0;
        const ReadOutcome outcome =
            left.count() == 0 ? ReadOutcome::Idle
                              : read_within(input_, buffer.data(), buffer.size(), left, got, stop_);
        if (outcome == ReadOutcome::Stopped) {
            return ReadStatus::Stopped;
        }
        if (outcome == ReadOutcome::Idle) {
            // A wait may end a moment before the clock says the life is over; over it is.
            expired_ = life_first;
            return life_first ? ReadStatus::Expired : ReadStatus::Idle;
        }
        lines_.feed(std::string_view(buffer.data(), got));
        if (outcome == ReadOutcome::End) {
            ended_ = true;
            lines_.finish();
        }
    }
    Line next = lines_.take_line();
    line = std::move(next.text);
    return next.overlong ? ReadStatus::Overlong : ReadStatus::Line;
}

bool Connection::send(std::string_view text) {
    return !stopped() && deliver(text, false);
}

bool Connection::send_reply(std::string_view text) {
    if (!send(text)) {
        return false;
    }
    // Written is not read: a peer that reads nothing leaves the reply in the system's buffers.
    const auto left = std::min<std::chrono::milliseconds>(limits_.idle_time,
                                                          time_until(end_of_life_ + LAST_WORDS));
    return taken_within(output_, left, stop_);
}

bool Connection::send_parting(std::string_view text) {
    if (!parting_until_) {
        parting_until_ = Clock::now() + PARTING_TIME;
    }
    return deliver(text, true);
}

bool Connection::deliver(std::string_view text, bool parting) {
    // Where telnet commands are taken out of the input, a 255 in the output is one too unless
    // it is doubled.
    const std::string escaped = host_.strip_telnet ? telnet_escaped(text) : std::string();
    if (host_.strip_telnet) {
        text = escaped;
    }
    if (host_.packet_size == 0) {
        return write_all(text, parting);
    }
    // Whole lines per packet where they fit; a line longer than a packet is cut.
    const std::string_view end = host_.line_end;
    while (!text.empty()) {
        std::size_t size = 0;
        while (size < text.size()) {
            const auto line_end = text.find(end, size);
            const std::size_t next =
                line_end == std::string_view::npos ? text.size() : line_end + end.size();
            if (next > host_.packet_size) {
                break;
            }
            size = next;
        }
        if (size == 0) {
            size = std::min(text.size(), host_.packet_size);
        }
        if (!write_all(text.substr(0, size), parting)) {
            return false;
        }
        text.remove_prefix(size);
    }
    return true;
}

bool Connection::write_all(std::string_view bytes, bool parting) {
    // A peer that reads slowly may take each part within the idle time, but not past the
    // session's life; once the gateway is stopping, all within the parting time.
    const auto last_moment = parting ? *parting_until_ : end_of_life_ + LAST_WORDS;
    while (!bytes.empty()) {
        const auto left =
            std::min<std::chrono::milliseconds>(limits_.idle_time, time_until(last_moment));
        const std::size_t put =
            left.count() == 0 ? 0 : write_within(output_, bytes, left, parting ? nullptr : stop_);
        if (put == 0) {
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

BoundedOutput::BoundedOutput(StreamHandle output, std::chrono::milliseconds limit,
                             const StopFlag* stop)
    : output_(output), limit_(limit), stop_(stop) {}

bool BoundedOutput::send(std::string_view text) {
    std::string_view rest = text;
    if (!deadline_ && !rest.empty()) {
        deadline_ = Clock::now() + limit_;
    }
    while (!failed_ && !rest.empty()) {
        if (!parting_ && stop_ != nullptr && *stop_ != 0) {
            parting_ = true;
            deadline_ = std::min(*deadline_, Clock::now() + PARTING_TIME);
        }
        const std::size_t put =
            write_within(output_, rest, time_until(*deadline_), parting_ ? nullptr : stop_);
        rest.remove_prefix(put);
        // Nothing taken: the host is gone or out of time, unless the stop flag cut the wait.
        failed_ = put == 0 && (parting_ || stop_ == nullptr || *stop_ == 0);
    }
    return !failed_;
}

}  // namespace qeltra::gateway
