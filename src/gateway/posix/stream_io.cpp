// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/stream_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qeltra::gateway {

namespace {

// Waits until the descriptor is ready for `events`; false on the time limit or an error.
bool wait_ready(int fd, short events, std::chrono::milliseconds limit) {
    pollfd request{fd, events, 0};
    // Fixed once, so a signal does not restart the wait: with a limit of 500 ms and an
    // interruption after 200, at most 300 remain.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Kept from going below 0, since poll takes a negative timeout as no limit at all.
        const int ready = poll(&request, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        // A hangup or an error counts as ready too; the caller's read or write then meets it.
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

// `got` is set only with Data. `size` must not be 0, or the empty read would pass for End.
ReadOutcome read_within(StreamHandle input, char* buffer, std::size_t size,
                        std::chrono::milliseconds limit, std::size_t& got) {
    const int fd = static_cast<int>(input);
    while (true) {
        if (!wait_ready(fd, POLLIN, limit)) {
            return ReadOutcome::Idle;
        }
        const ssize_t read_now = read(fd, buffer, size);
        if (read_now < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // A failed read ends the input just as end of file does.
        if (read_now <= 0) {
            return ReadOutcome::End;
        }
        got = static_cast<std::size_t>(read_now);
        return ReadOutcome::Data;
    }
}

// One successful write may take only part of `bytes`; the count says how much. A timeout or an
// error gives 0.
std::size_t write_within(StreamHandle output, std::string_view bytes,
                         std::chrono::milliseconds limit) {
    const int fd = static_cast<int>(output);
    while (true) {
        if (!wait_ready(fd, POLLOUT, limit)) {
            return 0;
        }
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        return put < 0 ? 0 : static_cast<std::size_t>(put);
    }
}

}  // namespace qeltra::gateway
