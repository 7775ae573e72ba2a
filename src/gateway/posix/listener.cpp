// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <vector>

#include "gateway/connection.h"
#include "gateway/host_text.h"
#include "gateway/messages.h"
#include "gateway/options.h"
#include "gateway/session.h"
#include "gateway/socket_address.h"
#include "gateway/start_checks.h"

namespace qeltra::gateway {

namespace {

// Set by SIGTERM and SIGINT: stop accepting, let the running sessions finish.
volatile std::sig_atomic_t stop_requested =
    0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void request_stop(int /*signal*/) {
    stop_requested = 1;
}

// Set by SIGHUP: read the settings again before the next connection.
volatile std::sig_atomic_t reread_requested =
    0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void request_reread(int /*signal*/) {
    reread_requested = 1;
}

// How often the listener looks for ended sessions while nobody connects.
constexpr int REAP_INTERVAL_MS = 500;
constexpr int BACKLOG = 64;
// The pause after an accept that failed for want of descriptors or memory, and how often such
// failures are logged at the most.
constexpr int ACCEPT_PAUSE_MS = 100;
constexpr std::chrono::seconds COMPLAINT_INTERVAL{1};

int open_listener(const std::string& address, const Log& log) {
    socklen_t size = 0;
    const auto wanted = socket_address(address, size);
    if (!wanted) {
        log.write("", "cannot listen on '" + address + "': not a numeric [ADDRESS:]PORT");
        return -1;
    }
    const int fd = socket(wanted->ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    const bool ok = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                    bind(fd, reinterpret_cast<const sockaddr*>(&*wanted), size) == 0 &&
                    listen(fd, BACKLOG) == 0;
    if (!ok) {
        log.write("", "cannot listen on " + address + ": " + system_error_text(errno));
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    sockaddr_storage bound{};
    socklen_t bound_size = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_size) == 0) {
        // Port 0 takes any free port: this line says which.
        log.write("", "listening on " + describe_address(bound));
    }
    return fd;
}

// A connection turned away while every session slot is taken: it has been told so and its
// write side shut; what the peer still sends is read and dropped until it closes or the
// moment is over, for a close with unread input would reset the connection and could lose
// the line before the peer reads it.
struct TurnedAway {
    int fd;
    std::chrono::steady_clock::time_point until;
};

void turn_away(int client, std::vector<TurnedAway>& turned_away) {
    const std::string busy = host_text(BUSY, TCP_HOST);
    [[maybe_unused]] const ssize_t written =
        send(client, busy.data(), busy.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    shutdown(client, SHUT_WR);
    fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);
    if (turned_away.size() >= MAX_TURNED_AWAY) {
        close(turned_away.front().fd);
        turned_away.erase(turned_away.begin());
    }
    turned_away.push_back({client, std::chrono::steady_clock::now() + TURN_AWAY_TIME});
}

// Drops what the turned-away peers sent; closes those that have closed or had their moment.
void tend_turned_away(std::vector<TurnedAway>& turned_away) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(turned_away, [now](const TurnedAway& peer) {
        std::array<char, 4096> buffer{};
        ssize_t got = 0;
        do {
            got = recv(peer.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        } while (got > 0 || (got < 0 && errno == EINTR));
        const bool gone = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        if (gone || now >= peer.until) {
            close(peer.fd);
            return true;
        }
        return false;
    });
}

// After a failed accept: when the system is short of descriptors or memory the connection
// stays queued, so the listener pauses before it tries again instead of spinning, and says so
// at most once a second.
void back_off_after(int error, const Log& log, std::chrono::steady_clock::time_point& last) {
    if (error != EMFILE && error != ENFILE && error != ENOBUFS && error != ENOMEM) {
        return;  // the connection's own trouble (it was reset, say): the next one is fine
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - last >= COMPLAINT_INTERVAL) {
        last = now;
        log.write("", "cannot accept a connection: " + system_error_text(error));
    }
    poll(nullptr, 0, ACCEPT_PAUSE_MS);
}

// What would make every request fail, in the log as soon as the listener is up, and again after
// the settings are read again: the listener serves all the same, so that the sysop can mend
// the directory or the program without a restart.
void report_start_problems(const RunSettings& settings, const Log& log) {
    for (const StartProblem& problem : start_problems(settings)) {
        log.write("", problem.text);
    }
}

void reap_sessions(int& running) {
    while (running > 0 && waitpid(-1, nullptr, WNOHANG) > 0) {
        --running;
    }
}

}  // namespace

int serve_listener(const std::string& address, const RunSettings& first_settings,
                   const SessionLimits& first_limits, const Log& log,
                   const RereadSettings& reread) {
    RunSettings settings = first_settings;
    SessionLimits limits = first_limits;
    // The handlers first: a signal soon after the "listening on" line must not end the
    // listener.
    struct sigaction action {};
    action.sa_handler = request_stop;  // no SA_RESTART: poll returns at once
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    struct sigaction reread_action = action;
    reread_action.sa_handler = request_reread;
    sigaction(SIGHUP, &reread_action, nullptr);
    const int listener = open_listener(address, log);
    if (listener < 0) {
        return 1;
    }
    report_start_problems(settings, log);

    int running = 0;
    std::vector<TurnedAway> turned_away;
    // As if the last complaint were just old enough: the first failure is logged.
    auto last_complaint = std::chrono::steady_clock::now() - COMPLAINT_INTERVAL;
    while (stop_requested == 0) {
        reap_sessions(running);
        tend_turned_away(turned_away);
        if (reread_requested != 0) {
            reread_requested = 0;
            if (reread && reread(settings, limits)) {
                report_start_problems(settings, log);
            }
        }
        pollfd request{listener, POLLIN, 0};
        if (poll(&request, 1, REAP_INTERVAL_MS) <= 0) {
            continue;
        }
        sockaddr_storage peer{};
        socklen_t peer_size = sizeof peer;
        const int client =
            accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peer_size, SOCK_CLOEXEC);
        if (client < 0) {
            back_off_after(errno, log, last_complaint);
            continue;
        }
        if (running >= MAX_SESSIONS) {
            turn_away(client, turned_away);
            log.write(
                "", "refused a connection: " + std::to_string(MAX_SESSIONS) + " sessions running");
            continue;
        }
        const pid_t session = fork();
        if (session == 0) {
            close(listener);
            (void)std::signal(SIGTERM, SIG_DFL);
            (void)std::signal(SIGINT, SIG_DFL);
            (void)std::signal(SIGHUP, SIG_DFL);
            for (const TurnedAway& waiting : turned_away) {
                close(waiting.fd);
            }
            Connection connection(client, client, TCP_HOST, MAX_LINE, limits);
            const int status =
                serve_session(connection, settings, log, std::nullopt, describe_address(peer));
            close(client);
            _exit(status);
        }
        if (session > 0) {
            ++running;
        } else {
            const int error = errno;
            const std::string sorry = host_text(CANNOT_START_SESSION, TCP_HOST);
            [[maybe_unused]] const ssize_t written = write(client, sorry.data(), sorry.size());
            log.write("", "cannot start a session: " + system_error_text(error));
        }
        close(client);
    }
    for (const TurnedAway& peer : turned_away) {
        close(peer.fd);
    }
    close(listener);
    return 0;
}

}  // namespace qeltra::gateway
