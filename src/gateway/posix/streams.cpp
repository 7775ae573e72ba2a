// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of streams.h.
#include "gateway/system/streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/sockios.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

namespace qeltra::gateway {

namespace {

using Clock = std::chrono::steady_clock;

enum class Ready { Yes, No, Stopped };

// Waits until the descriptor is ready for `events`: No at the deadline or on an error, Stopped
// once `*stop` is set. The flag is looked at with every signal blocked, and ppoll lets them in
// only while it waits, so that a stop signal that comes just before the wait still ends it.
Ready wait_ready(int fd, short events, Clock::time_point deadline, const StopFlag* stop) {
    sigset_t all;
    sigfillset(&all);
    while (true) {
        sigset_t before;
        pthread_sigmask(SIG_BLOCK, &all, &before);
        if (stop != nullptr && *stop != 0) {
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
            return Ready::Stopped;
        }
        const auto left =
            std::max(std::chrono::ceil<std::chrono::nanoseconds>(deadline - Clock::now()),
                     std::chrono::nanoseconds(0));
        const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
        const timespec wait{static_cast<std::time_t>(seconds.count()),
                            static_cast<long>((left - seconds).count())};
        pollfd request{fd, events, 0};
        const int ready = ppoll(&request, 1, &wait, &before);
        const int error = errno;
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        if (ready > 0) {
            return Ready::Yes;
        }
        if (ready == 0 || error != EINTR) {
            return Ready::No;
        }
    }
}

// One write that does not wait: on a socket a send that does not wait (and raises no SIGPIPE);
// on anything else (a pipe, a terminal) a write with O_NONBLOCK set on the descriptor for the
// call alone, its flags put back at once, as the host may share it.
ssize_t write_now(int fd, std::string_view bytes) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0 || errno != ENOTSOCK) {
        return sent;
    }
    const int flags = fcntl(fd, F_GETFL);
    const bool blocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
    if (flags < 0 || (blocking && fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)) {
        return -1;  // not written rather than written with a wait that could last
    }
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    const int error = errno;
    if (blocking) {
        fcntl(fd, F_SETFL, flags);
    }
    errno = error;
    return put;
}

}  // namespace

ReadOutcome read_within(StreamHandle input, char* buffer, std::size_t size,
                        std::chrono::milliseconds limit, std::size_t& got, const StopFlag* stop) {
    const int fd = static_cast<int>(input);
    const auto deadline = Clock::now() + limit;
    while (true) {
        const Ready ready = wait_ready(fd, POLLIN, deadline, stop);
        if (ready != Ready::Yes) {
            return ready == Ready::Stopped ? ReadOutcome::Stopped : ReadOutcome::Idle;
        }
        const ssize_t read_now = read(fd, buffer, size);
        if (read_now < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (read_now <= 0) {
            return ReadOutcome::End;
        }
        got = static_cast<std::size_t>(read_now);
        return ReadOutcome::Data;
    }
}

std::size_t write_within(StreamHandle output, std::string_view bytes,
                         std::chrono::milliseconds limit, const StopFlag* stop) {
    const int fd = static_cast<int>(output);
    const auto deadline = Clock::now() + limit;
    while (true) {
        if (wait_ready(fd, POLLOUT, deadline, stop) != Ready::Yes) {
            return 0;
        }
        const ssize_t put = write_now(fd, bytes);
        if (put < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;  // taken by another writer meanwhile: wait again, in the time left
        }
        return put < 0 ? 0 : static_cast<std::size_t>(put);
    }
}

#ifdef SIOCOUTQ
namespace {

// Whether the descriptor is a TCP connection, whose send queue counts what the peer has not
// acknowledged yet. An AX.25 socket's queue reads otherwise (the room left), so only these.
bool is_tcp(int fd) {
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    int type = 0;
    socklen_t type_size = sizeof type;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0 &&
           (local.ss_family == AF_INET || local.ss_family == AF_INET6) &&
           getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &type_size) == 0 && type == SOCK_STREAM;
}

}  // namespace
#endif

bool taken_within(StreamHandle output, std::chrono::milliseconds limit, const StopFlag* stop) {
#ifdef SIOCOUTQ
    const int fd = static_cast<int>(output);
    if (!is_tcp(fd)) {
        return true;
    }
    // Nothing wakes a wait when an acknowledgement comes: the queue is looked at again after a
    // pause that grows from a loopback round trip to a few milliseconds.
    constexpr std::chrono::microseconds FIRST_PAUSE{20};
    constexpr std::chrono::microseconds LONGEST_PAUSE{5000};
    const auto deadline = Clock::now() + limit;
    auto pause = FIRST_PAUSE;
    while (true) {
        int queued = 0;
        if (ioctl(fd, SIOCOUTQ, &queued) != 0 || queued == 0) {
            return true;
        }
        // A connection the peer reset keeps its count: gone is not taken.
        pollfd state{fd, 0, 0};
        if (poll(&state, 1, 0) > 0 && (state.revents & (POLLERR | POLLHUP)) != 0) {
            return false;
        }
        if ((stop != nullptr && *stop != 0) || Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::nanoseconds>(pause, deadline - Clock::now()));
        pause = std::min(pause * 2, LONGEST_PAUSE);
    }
#else
    static_cast<void>(output);
    static_cast<void>(limit);
    static_cast<void>(stop);
    return true;
#endif
}

bool print_text(std::string_view text, bool to_error) {
    const int fd = to_error ? STDERR_FILENO : STDOUT_FILENO;
    while (!text.empty()) {
        const ssize_t put = write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

StreamHandle standard_input() {
    return STDIN_FILENO;
}

StreamHandle standard_output() {
    return STDOUT_FILENO;
}

}  // namespace qeltra::gateway
