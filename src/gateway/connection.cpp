#include "gateway/connection.h"

#include <array>

#include "gateway/stream_io.h"

namespace qeltra::gateway {

namespace {

constexpr std::size_t READ_CHUNK = 4096;

}  // namespace

Connection::Connection(StreamHandle input, StreamHandle output, const HostProfile& host,
                       std::size_t max_line, std::chrono::seconds idle_time)
    : input_(input), output_(output), host_(host), idle_time_(idle_time), lines_(max_line) {}

ReadStatus Connection::read_line(std::string& line) {
    while (!lines_.has_line()) {
        if (ended_) {
            return ReadStatus::End;
        }
        std::array<char, READ_CHUNK> buffer{};
        std::size_t got = 0;
        const ReadOutcome outcome =
            read_within(input_, buffer.data(), buffer.size(), idle_time_, got);
        if (outcome == ReadOutcome::Idle) {
            return ReadStatus::Idle;
        }
        const std::string_view bytes(buffer.data(), got);
        if (host_.strip_telnet) {
            std::string text;
            telnet_.filter(bytes, text);
            lines_.feed(text);
        } else {
            lines_.feed(bytes);
        }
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
    if (host_.packet_size == 0) {
        return write_all(text);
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
        if (!write_all(text.substr(0, size))) {
            return false;
        }
        text.remove_prefix(size);
    }
    return true;
}

bool Connection::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t put = write_within(output_, bytes, idle_time_);
        if (put == 0) {
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

}  // namespace qeltra::gateway
