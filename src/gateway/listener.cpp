// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/listener.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "gateway/checks.h"
#include "gateway/connection.h"
#include "gateway/directory_look.h"
#include "gateway/limits.h"
#include "gateway/messages.h"
#include "gateway/program_watch.h"
#include "gateway/session.h"
#include "gateway/station_key.h"
#include "gateway/system/network.h"
#include "gateway/system/sessions.h"
#include "gateway/system/stop_signals.h"
#include "gateway/user_line.h"
#include "gateway/waiting_room.h"
#include "process/process.h"

namespace qeltra::gateway {

namespace {

using std::chrono::steady_clock;

// How long the loop waits at the most while nothing happens.
constexpr std::chrono::milliseconds IDLE_WAIT{500};
// The pause after an accept that failed for want of descriptors or memory.
constexpr std::chrono::milliseconds ACCEPT_PAUSE{100};
// The connections taken from the queue in one round: the others wait for the next.
constexpr int ACCEPTS_A_ROUND = 64;
// How long the stopped listener waits for its sessions: each ends its run at once and has
// PARTING_TIME for its goodbye, but one may be waiting for its station's lock for up to a
// run's time limit. One still there then is ended.
constexpr std::chrono::seconds SESSIONS_END_TIME{15};

std::string sessions_text(std::size_t sessions) {
    return std::to_string(sessions) + (sessions == 1 ? " session" : " sessions");
}

std::chrono::milliseconds until(steady_clock::time_point moment) {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(moment - steady_clock::now()),
                    std::chrono::milliseconds(0));
}

// What a listener turns away or gives up, in the log once per burst.
struct DoorLog {
    explicit DoorLog(const Log& log)
        : refused(log, "refused", "connections"),
          call_signs(log, "refused", "sessions", BURST_WINDOW, true),
          closed(log, "closed", "connections"),
          failed_accepts(log, "cannot accept", "connections"),
          failed_starts(log, "cannot start", "sessions") {}
    void tend() {
        refused.tend();
        call_signs.tend();
        closed.tend();
        failed_accepts.tend();
        failed_starts.tend();
    }

    BurstLog refused;
    BurstLog call_signs;
    BurstLog closed;
    BurstLog failed_accepts;
    BurstLog failed_starts;
};

// The sessions running, each with its peer's group, and what else runs apart (the check of
// qeltra's settings).
struct Running {
    std::map<ApartId, std::string> sessions;
    std::map<std::string, int> of_group;
    std::vector<ApartId> others;

    void add(ApartId id, const std::string& group) {
        sessions.emplace(id, group);
        ++of_group[group];
    }
    [[nodiscard]] int count(const std::string& group) const {
        const auto found = of_group.find(group);
        return found == of_group.end() ? 0 : found->second;
    }
    void reap() {
        for (const ApartId ended : reap_apart()) {
            std::erase(others, ended);
            const auto found = sessions.find(ended);
            if (found == sessions.end()) {
                continue;
            }
            if (--of_group[found->second] <= 0) {
                of_group.erase(found->second);
            }
            sessions.erase(found);
        }
    }
    [[nodiscard]] std::vector<ApartId> all() const {
        std::vector<ApartId> ids = others;
        for (const auto& [id, group] : sessions) {
            ids.push_back(id);
        }
        return ids;
    }
};

class Listener {
  public:
    Listener(StreamHandle listening, RunSettings settings, const Log& log)
        : listening_(listening), settings_(std::move(settings)), log_(log), door_(log) {}

    void serve(const RereadSettings& reread);
    void stop();

  private:
    void tend(const RereadSettings& reread);
    void wait_and_read(bool at_once);
    void accept_some();
    void take_call_sign(WaitOutcome outcome);
    bool refused_at_door(StreamHandle connection, const PeerAddress& peer,
                         const std::string& group);
    void start_session(Waiting waiting, const std::string& call);
    void check_settings_apart();
    void prepare_apart();
    [[nodiscard]] std::vector<StreamHandle> loop_handles() const;

    StreamHandle listening_;
    RunSettings settings_;
    const Log& log_;
    DoorLog door_;
    WaitingRoom waiting_;
    TurnedAway turned_away_;
    Running running_;
    ListenerLook look_;
    ProgramWatch watch_{settings_.program};
    steady_clock::time_point next_station_refusals_ = steady_clock::now();
};

void Listener::serve(const RereadSettings& reread) {
    check_settings_apart();
    const StopFlag& stop = stop_flag();
    while (stop == 0) {
        tend(reread);
        const bool more_look = look_.tend(settings_.directory, settings_.limits.ask_expiry_days,
                                          settings_.limits.max_entries);
        if (look_.take_preparation()) {
            prepare_apart();
        }
        wait_and_read(more_look);
    }
}

// Between two waits: ended sessions, bursts that are over, and a reread asked for.
void Listener::tend(const RereadSettings& reread) {
    running_.reap();
    door_.tend();
    if (const auto now = steady_clock::now(); now >= next_station_refusals_) {
        next_station_refusals_ = now + BURST_WINDOW;
        log_station_refusals(settings_.directory, log_, false);
    }
    if (take_reread_request() && reread && reread(settings_)) {
        check_settings_apart();
        look_.restart();
    }
}

// What would make every request fail, in the log as soon as the listener is up and after the
// settings are read again, and then the index of the country file made afresh; the check runs
// qeltra, so it runs apart, and never holds the loop.
void Listener::check_settings_apart() {
    const RunSettings settings = settings_;
    const Log& log = log_;
    std::string problem;
    if (const auto id = start_apart(
            [settings, &log] {
                log_start_problems(settings, log);
                return 0;
            },
            std::nullopt, loop_handles(), problem)) {
        running_.others.push_back(*id);
    } else {
        log_.write("", "cannot check the settings: " + problem);
    }
}

// The day's look is due: the index of the country file made afresh where the file has
// changed, apart from the loop.
void Listener::prepare_apart() {
    const RunSettings settings = settings_;
    const Log& log = log_;
    std::string problem;
    if (const auto id = start_apart(
            [settings, &log] {
                prepare_country_index(settings.program, settings.directory, log);
                return 0;
            },
            std::nullopt, loop_handles(), problem)) {
        running_.others.push_back(*id);
    } else {
        log_.write("", "cannot make the country index: " + problem);
    }
}

std::vector<StreamHandle> Listener::loop_handles() const {
    std::vector<StreamHandle> handles{listening_};
    const auto waiting = waiting_.handles();
    const auto turned = turned_away_.handles();
    handles.insert(handles.end(), waiting.begin(), waiting.end());
    handles.insert(handles.end(), turned.begin(), turned.end());
    return handles;
}

// Waits for the next event, until the next deadline of a waiting connection at the most;
// then takes what has come.
void Listener::wait_and_read(bool at_once) {
    auto wait = at_once ? std::chrono::milliseconds(0) : IDLE_WAIT;
    for (const auto moment : {waiting_.next_moment(), turned_away_.next_moment()}) {
        if (moment) {
            wait = std::min(wait, until(*moment));
        }
    }
    const std::vector<StreamHandle> handles = loop_handles();
    std::vector<bool> readable;
    wait_readable(handles, wait, readable);
    const std::size_t waiting = waiting_.handles().size();
    turned_away_.tend(
        {readable.begin() + 1 + static_cast<std::ptrdiff_t>(waiting), readable.end()});
    for (WaitOutcome& outcome : waiting_.tend(
             {readable.begin() + 1, readable.begin() + 1 + static_cast<std::ptrdiff_t>(waiting)},
             ASK_CALL_SIGN)) {
        take_call_sign(std::move(outcome));
    }
    if (readable.front()) {
        accept_some();
    }
}

void Listener::accept_some() {
    for (int taken = 0; taken < ACCEPTS_A_ROUND; ++taken) {
        Accepted accepted = accept_connection(listening_);
        if (accepted.outcome == AcceptOutcome::none) {
            return;
        }
        if (accepted.outcome == AcceptOutcome::short_of) {
            // The connection stays queued: a pause before the next try, not a spin.
            door_.failed_accepts.add(accepted.problem,
                                     "cannot accept a connection: " + accepted.problem);
            std::vector<bool> none;
            wait_readable({}, ACCEPT_PAUSE, none);
            return;
        }
        if (accepted.outcome == AcceptOutcome::lost) {
            continue;
        }
        std::string group = peer_group(accepted.peer, settings_.limits.trusted_nodes);
        if (refused_at_door(accepted.connection, accepted.peer, group)) {
            continue;
        }
        const auto now = steady_clock::now();
        const SessionLimits& limits = settings_.limits.session;
        Waiting waiting{accepted.connection,
                        accepted.peer,
                        std::move(group),
                        LineReader(MAX_LINE, TCP_HOST.strip_telnet),
                        now,
                        asks_for_call_sign(TCP_HOST, limits) ? now + CALL_SIGN_MOMENT
                                                             : steady_clock::time_point::max(),
                        now + std::min(limits.call_time, limits.idle_time)};
        if (auto dropped = waiting_.add(std::move(waiting))) {
            take_call_sign(std::move(*dropped));
        }
    }
}

// A connection done waiting: its call sign line judged at the door and a session started for
// it, or why it goes.
void Listener::take_call_sign(WaitOutcome outcome) {
    Waiting& waiting = outcome.waiting;
    const std::string peer = describe_address(waiting.peer);
    if (outcome.end != WaitEnd::line) {
        if (outcome.end != WaitEnd::gone) {
            const std::string reason = outcome.end == WaitEnd::dropped
                                           ? "no call sign yet, and newer connections waiting"
                                           : "no call sign in time";
            door_.closed.add(reason, "closed a connection from " + peer + ": " + reason);
        }
        close_connection(waiting.connection);
        return;
    }
    const Line& line = outcome.line;
    if (line.overlong || !station_key(line.text)) {
        door_.call_signs.add(std::string(REFUSED_CALL_SIGNS),
                             line.overlong ? refused_overlong_call_sign_line(MAX_LINE, peer)
                                           : refused_call_sign_line(line.text, peer));
        turned_away_.turn_away(waiting.connection, NOT_A_CALL_SIGN);
        return;
    }
    if (!refused_at_door(waiting.connection, waiting.peer, waiting.group)) {
        start_session(std::move(waiting), line.text);
    }
}

// Every session slot taken, or all the peer's: the connection is turned away, as it comes and
// again when its call sign has (sessions may have started meanwhile).
bool Listener::refused_at_door(StreamHandle connection, const PeerAddress& peer,
                               const std::string& group) {
    const int sessions = static_cast<int>(running_.sessions.size());
    const auto refusal =
        door_refusal(sessions, running_.count(group), group, peer, settings_.limits.peer_sessions);
    if (refusal) {
        turned_away_.turn_away(connection, refusal->line);
        door_.refused.add(refusal->reason, refusal->first);
    }
    return refusal.has_value();
}

void Listener::start_session(Waiting waiting, const std::string& call) {
    watch_.look(settings_.program, log_);
    const StreamHandle connection = waiting.connection;
    const std::string group = waiting.group;
    auto work = [settings = settings_, &log = log_, waiting = std::move(waiting), call]() mutable {
        // A session's only children are its runs (POSIX): what a run leaves behind ends with it.
        process::contain_descendants();
        Connection session(waiting.connection, TCP_HOST, std::move(waiting.lines),
                           settings.limits.session, waiting.since, &stop_flag());
        return serve_session(session, settings, log,
                             {call, describe_address(waiting.peer), waiting.group});
    };
    std::string problem;
    if (const auto id = start_apart(std::move(work), connection, loop_handles(), problem)) {
        running_.add(*id, group);
        return;
    }
    turned_away_.turn_away(connection, CANNOT_START_SESSION);
    door_.failed_starts.add(problem, "cannot start a session: " + problem);
}

// After a stop signal: no new connections; every session is told to end (it says goodbye and
// ends its run) and waited for a bounded time; the log says how many there were, and when
// they have ended.
void Listener::stop() {
    close_connection(listening_);
    waiting_.close_all();
    turned_away_.close_all();
    running_.reap();
    const std::size_t sessions = running_.sessions.size();
    log_.note("", sessions == 0 ? std::string("stopping: no session is running")
                                : "stopping: no new connections; " + sessions_text(sessions) +
                                      " told to end");
    const std::size_t left = stop_apart(running_.all(), steady_clock::now() + SESSIONS_END_TIME);
    if (left == 0) {
        log_.note("", "stopped");
    } else {
        log_.write("", "stopped; " + sessions_text(left) + " still running after " +
                           std::to_string(SESSIONS_END_TIME.count()) + " s killed");
    }
    log_station_refusals(settings_.directory, log_, true);
}

}  // namespace

int serve_listener(const std::string& address, const RunSettings& settings, const Log& log,
                   const RereadSettings& reread) {
    // The handlers first: a signal soon after the "listening on" line must not end the
    // listener. A session inherits the stop handlers (POSIX): a stop signal that comes as it
    // starts still ends it in order; SIGHUP sets a flag only the listener looks at.
    watch_stop_signals(false);
    watch_reread_signal();
    if (const auto problem = start_network()) {
        log.write("", "cannot start the network: " + *problem);
        return 1;
    }
    const auto wanted = listen_address(address);
    if (!wanted) {
        log.write("", "cannot listen on '" + address + "': not a numeric [ADDRESS:]PORT");
        end_network();
        return 1;
    }
    PeerAddress bound;
    std::string problem;
    const auto listening = open_listening(*wanted, bound, problem);
    if (!listening) {
        log.write("", "cannot listen on " + address + ": " + problem);
        end_network();
        return 1;
    }
    // Port 0 takes any free port: this line says which.
    log.write("", "listening on " + describe_address(bound));
    Listener listener(*listening, settings, log);
    listener.serve(reread);
    listener.stop();
    end_network();
    return 0;
}

}  // namespace qeltra::gateway
