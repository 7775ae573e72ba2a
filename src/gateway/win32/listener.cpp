// SPDX-License-Identifier: GPL-3.0-or-later
// Windows Sockets bring in windows.h, after themselves.
#include "gateway/listener.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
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

// Set by the first Ctrl+C or Ctrl+Break (or the console's closing): stop accepting, let the
// running sessions finish. A second one ends the gateway at once.
std::atomic<bool> stop_requested{
    false};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

BOOL WINAPI request_stop(DWORD /*event*/) {
    return stop_requested.exchange(true) ? FALSE : TRUE;
}

// How often the listener looks for a stop request while nobody connects.
constexpr long WAIT_INTERVAL_US = 500000;
constexpr DWORD FINISH_POLL_MS = 200;
constexpr int BACKLOG = 64;
// The pause after an accept that failed for want of sockets or memory.
constexpr DWORD ACCEPT_PAUSE_MS = 100;
constexpr WORD WINSOCK_VERSION_2_2 = 0x0202;

// How many sessions each peer's group (peer_group, listener.h) has, kept by the listener and the
// sessions' threads together.
class PeerSessions {
  public:
    int count(const std::string& group) {
        const std::lock_guard<std::mutex> hold(mutex_);
        const auto found = of_group_.find(group);
        return found == of_group_.end() ? 0 : found->second;
    }
    void add(const std::string& group) {
        const std::lock_guard<std::mutex> hold(mutex_);
        ++of_group_[group];
    }
    void remove(const std::string& group) {
        const std::lock_guard<std::mutex> hold(mutex_);
        if (--of_group_[group] <= 0) {
            of_group_.erase(group);
        }
    }

  private:
    std::mutex mutex_;
    std::map<std::string, int> of_group_;
};

// What a session's thread is given; the thread owns it.
struct SessionStart {
    SOCKET client;
    const RunSettings& settings;
    const Log& log;
    SessionLimits limits;
    std::string group;
    std::atomic<int>& running;
    PeerSessions& peers;
};

DWORD WINAPI run_session(void* start_pointer) {
    const std::unique_ptr<SessionStart> start(static_cast<SessionStart*>(start_pointer));
    {
        const auto handle = static_cast<StreamHandle>(start->client);
        Connection connection(handle, handle, TCP_HOST, MAX_LINE, start->limits);
        serve_session(connection, start->settings, start->log, std::nullopt, peer_address(handle),
                      start->group);
    }
    ::closesocket(start->client);
    start->peers.remove(start->group);
    --start->running;
    return 0;
}

// After a failed accept: when the system is short of sockets or memory the connection stays
// queued, so the listener pauses before it tries again instead of spinning, and says so at most
// once per burst.
void back_off_after(int error, BurstLog& failures) {
    if (error != WSAEMFILE && error != WSAENOBUFS) {
        return;  // the connection's own trouble (it was reset, say): the next one is fine
    }
    const std::string reason = system_error_text(error);
    failures.add(reason, "cannot accept a connection: " + reason);
    ::Sleep(ACCEPT_PAUSE_MS);
}

// A socket no run of qeltra inherits, so that the connection ends when its session does.
void keep_from_runs(SOCKET socket) {
    ::SetHandleInformation(reinterpret_cast<HANDLE>(socket),  // NOLINT(performance-no-int-to-ptr)
                           HANDLE_FLAG_INHERIT, 0);
}

// Why the listener could not bind or listen, in words for the two a sysop meets: the port
// taken by another program (a gateway started already, say), or kept from this one, which
// Windows does for a port another program holds for itself and for the ranges it reserves.
std::string listen_failure(int error, const sockaddr_storage& wanted) {
    const std::string bound = describe_address(wanted);
    const std::string port = "port " + bound.substr(bound.rfind(':') + 1);
    if (error == WSAEADDRINUSE) {
        return port + " is in use by another program (a gateway started already?): stop it, " +
               "or choose another port";
    }
    if (error == WSAEACCES) {
        return port + " is held by another program for itself or reserved by Windows (netsh " +
               "interface ipv4 show excludedportrange protocol=tcp): choose another port";
    }
    return system_error_text(error);
}

SOCKET open_listener(const std::string& address, const Log& log) {
    socklen_t size = 0;
    const auto wanted = socket_address(address, size);
    if (!wanted) {
        log.write("", "cannot listen on '" + address + "': not a numeric [ADDRESS:]PORT");
        return INVALID_SOCKET;
    }
    const SOCKET listener = ::socket(wanted->ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (listener != INVALID_SOCKET) {
        keep_from_runs(listener);
    }
    // Exclusive: no other program may bind the same port and take the users' connections.
    const BOOL yes = TRUE;
    const bool ok = listener != INVALID_SOCKET &&
                    ::setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                                 reinterpret_cast<const char*>(&yes), sizeof yes) == 0 &&
                    ::bind(listener, reinterpret_cast<const sockaddr*>(&*wanted), size) == 0 &&
                    ::listen(listener, BACKLOG) == 0;
    if (!ok) {
        log.write("", "cannot listen on " + address + ": " +
                          listen_failure(::WSAGetLastError(), *wanted));
        if (listener != INVALID_SOCKET) {
            ::closesocket(listener);
        }
        return INVALID_SOCKET;
    }
    sockaddr_storage bound{};
    int bound_size = sizeof bound;
    if (::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &bound_size) == 0) {
        // Port 0 takes any free port: this line says which.
        log.write("", "listening on " + describe_address(bound));
    }
    return listener;
}

// A connection turned away (every session slot taken, its peer's all taken, no thread to be
// had for it): it has been told why and its sending side shut; what the peer still sends is read
// and dropped until it closes or the moment is over, for a close with unread input resets the
// connection and can lose the line before the peer reads it.
struct TurnedAway {
    SOCKET socket;
    std::chrono::steady_clock::time_point until;
};

void turn_away(SOCKET client, std::string_view why, std::vector<TurnedAway>& turned_away) {
    const std::string line = host_text(why, TCP_HOST);
    ::send(client, line.data(), static_cast<int>(line.size()), 0);
    ::shutdown(client, SD_SEND);
    if (turned_away.size() >= MAX_TURNED_AWAY) {
        ::closesocket(turned_away.front().socket);
        turned_away.erase(turned_away.begin());
    }
    turned_away.push_back({client, std::chrono::steady_clock::now() + TURN_AWAY_TIME});
}

bool readable_now(SOCKET socket) {
    fd_set sockets;
    FD_ZERO(&sockets);
    FD_SET(socket, &sockets);
    timeval no_wait{0, 0};
    return ::select(0, &sockets, nullptr, nullptr, &no_wait) > 0;
}

// Drops what the turned-away peers sent; closes those that have closed or had their moment.
void tend_turned_away(std::vector<TurnedAway>& turned_away) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(turned_away, [now](const TurnedAway& peer) {
        std::array<char, 4096> buffer{};
        bool gone = false;
        while (!gone && readable_now(peer.socket)) {
            gone = ::recv(peer.socket, buffer.data(), static_cast<int>(buffer.size()), 0) <= 0;
        }
        if (gone || now >= peer.until) {
            ::closesocket(peer.socket);
            return true;
        }
        return false;
    });
}

std::string sessions_text(int sessions) {
    return std::to_string(sessions) + (sessions == 1 ? " session" : " sessions");
}

// After a stop request: the running sessions are left to finish, each within its own
// deadlines (the idle time, the session limit); the log says how many there are whenever that
// changes, and when the last has ended.
void wait_for_sessions(const std::atomic<int>& running, const Log& log) {
    int left = running;
    log.write("", left == 0 ? std::string("stopping: no session is running")
                            : "stopping: no new connections; " + sessions_text(left) +
                                  " still running (Ctrl+C again ends them at once)");
    while (left > 0) {
        ::Sleep(FINISH_POLL_MS);
        if (const int now = running; now != left) {
            left = now;
            log.write("", "stopping: " + sessions_text(left) + " still running");
        }
    }
    log.write("", "stopped");
}

bool connection_waiting(SOCKET listener, bool at_once) {
    fd_set sockets;
    FD_ZERO(&sockets);
    FD_SET(listener, &sockets);
    timeval wait{0, at_once ? 0 : WAIT_INTERVAL_US};
    return ::select(0, &sockets, nullptr, nullptr, &wait) > 0;
}

}  // namespace

int serve_listener(const std::string& address, const RunSettings& settings,
                   const SessionLimits& limits, const Log& log, const RereadSettings& /*reread*/) {
    WSADATA winsock{};
    if (const int error = ::WSAStartup(WINSOCK_VERSION_2_2, &winsock); error != 0) {
        log.write("", "cannot start Windows Sockets: " + system_error_text(error));
        return 1;
    }
    const SOCKET listener = open_listener(address, log);
    if (listener == INVALID_SOCKET) {
        ::WSACleanup();
        return 1;
    }
    ::SetConsoleCtrlHandler(request_stop, TRUE);
    // What would make every request fail, in the log as soon as the listener is up.
    log_start_problems(settings, log);

    // A session per connection, each in a thread of its own.
    std::atomic<int> running{0};
    PeerSessions peers;
    std::vector<TurnedAway> turned_away;
    ListenerLook housekeeping;
    {
        DoorLog door(log);
        while (!stop_requested) {
            tend_turned_away(turned_away);
            door.tend(settings.directory, log);
            if (!connection_waiting(listener,
                                    housekeeping.tend(settings.directory, settings.ask_expiry_days,
                                                      settings.max_entries))) {
                continue;
            }
            sockaddr_storage peer{};
            int peer_size = sizeof peer;
            const SOCKET client =
                ::accept(listener, reinterpret_cast<sockaddr*>(&peer), &peer_size);
            if (client == INVALID_SOCKET) {
                back_off_after(::WSAGetLastError(), door.failed_accepts);
                continue;
            }
            keep_from_runs(client);
            const std::string group = peer_group(peer);
            if (const auto refusal = door_refusal(running, peers.count(group), group, peer,
                                                  settings.peer_sessions)) {
                turn_away(client, refusal->line, turned_away);
                door.refused.add(refusal->reason, refusal->first);
                continue;
            }
            ++running;
            peers.add(group);
            auto start = std::make_unique<SessionStart>(
                SessionStart{client, settings, log, limits, group, running, peers});
            HANDLE thread = ::CreateThread(nullptr, 0, run_session, start.get(), 0, nullptr);
            if (thread == nullptr) {
                const std::string reason = system_error_text(static_cast<int>(::GetLastError()));
                peers.remove(group);
                --running;
                turn_away(client, CANNOT_START_SESSION, turned_away);
                door.failed_starts.add(reason, "cannot start a session: " + reason);
                continue;
            }
            static_cast<void>(start.release());  // the thread has it now
            ::CloseHandle(thread);
        }
    }
    for (const TurnedAway& peer : turned_away) {
        ::closesocket(peer.socket);
    }
    ::closesocket(listener);
    // The sessions use the settings and the log: the gateway ends when the last of them has.
    wait_for_sessions(running, log);
    log_station_refusals(settings.directory, log, true);
    ::WSACleanup();
    return 0;
}

}  // namespace qeltra::gateway
