#include "gateway/connection.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace qeltra::gateway {

namespace {

constexpr std::size_t READ_CHUNK = 4096;

// Waits until the descriptor is ready for `events`; false on the idle time or an error.
bool wait_ready(int fd, short events, std::chrono::seconds limit) {
    pollfd request{fd, events, 0};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int ready = poll(&request, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

Connection::Connection(int input, int output, const HostProfile& host, std::size_t max_line,
                       std::chrono::seconds idle_time)
    : input_(input), output_(output), host_(host), idle_time_(idle_time), lines_(max_line) {}

ReadStatus Connection::read_line(std::string& line) {
    while (!lines_.has_line()) {
        if (ended_) {
            return ReadStatus::End;
        }
        if (!wait_ready(input_, POLLIN, idle_time_)) {
            return ReadStatus::Idle;
        }
        std::array<char, READ_CHUNK> buffer{};
        const ssize_t got = read(input_, buffer.data(), buffer.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        const std::string_view bytes(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
        if (host_.strip_telnet) {
            std::string text;
            telnet_.filter(bytes, text);
            lines_.feed(text);
        } else {
            lines_.feed(bytes);
        }
        if (got <= 0) {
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
        if (!wait_ready(output_, POLLOUT, idle_time_)) {
            return false;
        }
        const ssize_t put = write(output_, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace qeltra::gateway
