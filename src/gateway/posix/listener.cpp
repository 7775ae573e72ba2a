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
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/checks.h"
#include "gateway/connection.h"
#include "gateway/housekeeping.h"
#include "gateway/log.h"
#include "gateway/messages.h"
#include "gateway/options.h"
#include "gateway/request.h"
#include "gateway/session.h"
#include "gateway/system.h"

namespace qeltra::gateway {

namespace {

// Set by SIGHUP: read the settings again before the next connection.
volatile std::sig_atomic_t reread_requested =
    0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void request_reread(int /*signal*/) {
    reread_requested = 1;
}

// How often the listener looks for ended sessions while nobody connects, or while it waits
// for them to end once stopped.
constexpr int REAP_INTERVAL_MS = 500;
constexpr int END_CHECK_MS = 50;
// How long the stopped listener waits for its sessions: each ends its run at once and has
// PARTING_TIME for its goodbye, but one may be waiting for its station's lock for up to a
// run's time limit. One still there then is killed.
constexpr std::chrono::seconds SESSIONS_END_TIME{15};
constexpr int BACKLOG = 64;
// The pause after an accept that failed for want of descriptors or memory.
constexpr int ACCEPT_PAUSE_MS = 100;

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

// A connection turned away (every session slot taken, its peer's all taken, no process to be
// had for it): it has been told why and its write side shut; what the peer still sends is read and
// dropped until it closes or the moment is over, for a close with unread input would reset the
// connection and could lose the line before the peer reads it.
struct TurnedAway {
    int fd;
    std::chrono::steady_clock::time_point until;
};

void turn_away(int client, std::string_view why, std::vector<TurnedAway>& turned_away) {
    const std::string line = host_text(why, TCP_HOST);
    [[maybe_unused]] const ssize_t written =
        send(client, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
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
// once per burst.
void back_off_after(int error, BurstLog& failures) {
    if (error != EMFILE && error != ENFILE && error != ENOBUFS && error != ENOMEM) {
        return;  // the connection's own trouble (it was reset, say): the next one is fine
    }
    const std::string reason = system_error_text(error);
    failures.add(reason, "cannot accept a connection: " + reason);
    poll(nullptr, 0, ACCEPT_PAUSE_MS);
}

// The running sessions, each with its peer's group (peer_group, listener.h), and how many each
// group has: at most MAX_SESSIONS entries.
struct Sessions {
    std::map<pid_t, std::string> peers;
    std::map<std::string, int> of_group;

    [[nodiscard]] int running() const { return static_cast<int>(peers.size()); }
    [[nodiscard]] int count(const std::string& group) const {
        const auto found = of_group.find(group);
        return found == of_group.end() ? 0 : found->second;
    }
    void add(pid_t session, const std::string& group) {
        peers.emplace(session, group);
        ++of_group[group];
    }
    void reap() {
        pid_t ended = 0;
        while (!peers.empty() && (ended = waitpid(-1, nullptr, WNOHANG)) > 0) {
            const auto found = peers.find(ended);
            if (found == peers.end()) {
                continue;
            }
            if (--of_group[found->second] <= 0) {
                of_group.erase(found->second);
            }
            peers.erase(found);
        }
    }
};

std::string sessions_text(std::size_t sessions) {
    return std::to_string(sessions) + (sessions == 1 ? " session" : " sessions");
}

// After a stop signal: every session is told to end (it says goodbye and ends its run), and
// waited for a bounded time; the log says how many there were, and when they have ended.
void end_sessions(Sessions& sessions, const Log& log) {
    const auto running = static_cast<std::size_t>(sessions.running());
    log.note("", running == 0
                     ? std::string("stopping: no session is running")
                     : "stopping: no new connections; " + sessions_text(running) + " told to end");
    for (const auto& [session, group] : sessions.peers) {
        kill(session, SIGTERM);
    }
    const auto give_up = std::chrono::steady_clock::now() + SESSIONS_END_TIME;
    sessions.reap();
    while (sessions.running() > 0 && std::chrono::steady_clock::now() < give_up) {
        poll(nullptr, 0, END_CHECK_MS);
        sessions.reap();
    }
    if (sessions.running() == 0) {
        log.note("", "stopped");
        return;
    }
    const auto killed = static_cast<std::size_t>(sessions.running());
    for (const auto& [session, group] : sessions.peers) {
        kill(session, SIGKILL);
        while (waitpid(session, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    log.write("", "stopped; " + sessions_text(killed) + " still running after " +
                      std::to_string(SESSIONS_END_TIME.count()) + " s killed");
}

}  // namespace

int serve_listener(const std::string& address, const RunSettings& first_settings,
                   const SessionLimits& first_limits, const Log& log,
                   const RereadSettings& reread) {
    RunSettings settings = first_settings;
    SessionLimits limits = first_limits;
    // The handlers first: a signal soon after the "listening on" line must not end the
    // listener. A session inherits the stop handlers: a stop signal that comes as it starts
    // still ends it in order.
    watch_stop_signals(false);
    const StopFlag& stop = stop_flag();
    struct sigaction reread_action {};
    reread_action.sa_handler = request_reread;  // no SA_RESTART: poll returns at once
    sigemptyset(&reread_action.sa_mask);
    sigaction(SIGHUP, &reread_action, nullptr);
    const int listener = open_listener(address, log);
    if (listener < 0) {
        return 1;
    }
    log_start_problems(settings, log);

    Sessions sessions;
    std::vector<TurnedAway> turned_away;
    ListenerLook housekeeping;
    DoorLog door(log);
    while (stop == 0) {
        sessions.reap();
        tend_turned_away(turned_away);
        door.tend(settings.directory, log);
        if (reread_requested != 0) {
            reread_requested = 0;
            if (reread && reread(settings, limits)) {
                log_start_problems(settings, log);
                housekeeping.restart();
            }
        }
        const bool more_housekeeping =
            housekeeping.tend(settings.directory, settings.ask_expiry_days, settings.max_entries);
        pollfd request{listener, POLLIN, 0};
        if (poll(&request, 1, more_housekeeping ? 0 : REAP_INTERVAL_MS) <= 0) {
            continue;
        }
        sockaddr_storage peer{};
        socklen_t peer_size = sizeof peer;
        const int client =
            accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peer_size, SOCK_CLOEXEC);
        if (client < 0) {
            back_off_after(errno, door.failed_accepts);
            continue;
        }
        const std::string group = peer_group(peer);
        if (const auto refusal = door_refusal(sessions.running(), sessions.count(group), group,
                                              peer, settings.peer_sessions)) {
            turn_away(client, refusal->line, turned_away);
            door.refused.add(refusal->reason, refusal->first);
            continue;
        }
        const pid_t session = fork();
        if (session == 0) {
            close(listener);
            // The session keeps the listener's handlers: a stop signal ends it in order, and
            // SIGHUP sets a flag only the listener looks at (a run of qeltra gets neither).
            for (const TurnedAway& waiting : turned_away) {
                close(waiting.fd);
            }
            Connection connection(client, client, TCP_HOST, MAX_LINE, limits, &stop);
            const int status = serve_session(connection, settings, log, std::nullopt,
                                             describe_address(peer), group);
            close(client);
            _exit(status);
        }
        if (session > 0) {
            sessions.add(session, group);
            close(client);
        } else {
            const std::string reason = system_error_text(errno);
            turn_away(client, CANNOT_START_SESSION, turned_away);
            door.failed_starts.add(reason, "cannot start a session: " + reason);
        }
    }
    close(listener);
    for (const TurnedAway& peer : turned_away) {
        close(peer.fd);
    }
    end_sessions(sessions, log);
    log_station_refusals(settings.directory, log, true);
    return 0;
}

}  // namespace qeltra::gateway
