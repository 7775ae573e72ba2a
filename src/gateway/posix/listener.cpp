#include "gateway/listener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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
                   std::chrono::seconds first_idle_time, const Log& log,
                   const RereadSettings& reread) {
    RunSettings settings = first_settings;
    std::chrono::seconds idle_time = first_idle_time;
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
    while (stop_requested == 0) {
        reap_sessions(running);
        if (reread_requested != 0) {
            reread_requested = 0;
            if (reread && reread(settings, idle_time)) {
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
            continue;
        }
        if (running >= MAX_SESSIONS) {
            const std::string busy = host_text(BUSY, TCP_HOST);
            [[maybe_unused]] const ssize_t written = write(client, busy.data(), busy.size());
            close(client);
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
            Connection connection(client, client, TCP_HOST, MAX_LINE, idle_time);
            const int status =
                serve_session(connection, settings, log, std::nullopt, describe_address(peer));
            close(client);
            _exit(status);
        }
        close(client);
        if (session > 0) {
            ++running;
        } else {
            log.write("", "cannot start a session: " + system_error_text(errno));
        }
    }
    close(listener);
    return 0;
}

}  // namespace qeltra::gateway
