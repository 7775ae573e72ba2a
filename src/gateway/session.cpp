// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/session.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "gateway/messages.h"
#include "gateway/requests.h"
#include "gateway/station.h"

namespace qeltra::gateway {

bool asks_for_call_sign(const HostProfile& host, const SessionLimits& limits) {
    // Only a direct telnet user is asked, and only if there is time left to answer.
    return host.strip_telnet && std::min(limits.call_time, limits.idle_time) > 2 * CALL_SIGN_MOMENT;
}

namespace {

// The call sign line, within its own deadline (and the idle time, both from the session's
// start); nothing when none came.
std::optional<std::string> read_call_sign(Connection& connection, bool& overlong) {
    const SessionLimits& limits = connection.limits();
    const std::chrono::milliseconds wait = std::min(limits.call_time, limits.idle_time);
    std::string line;
    ReadStatus status = ReadStatus::Idle;
    if (asks_for_call_sign(connection.host(), limits)) {
        status = connection.read_line(line, CALL_SIGN_MOMENT);
        if (status == ReadStatus::Idle) {
            if (!connection.send(std::string(ASK_CALL_SIGN))) {
                return std::nullopt;
            }
            status = connection.read_line(line, wait - CALL_SIGN_MOMENT);
        }
    } else {
        status = connection.read_line(line, wait);
    }
    if (status == ReadStatus::Line) {
        return line;
    }
    if (status == ReadStatus::Overlong) {
        overlong = true;
        return std::string();
    }
    return std::nullopt;
}

// Before a turned-away peer is let go (turn_away): what it has sent, read and dropped.
void drop_input_before_close(Connection& connection) {
    constexpr std::chrono::milliseconds QUIET{200};
    constexpr std::chrono::milliseconds MOST{2000};
    const auto until = std::chrono::steady_clock::now() + MOST;
    std::string line;
    ReadStatus status = ReadStatus::Line;
    while (status == ReadStatus::Line || status == ReadStatus::Overlong) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            return;
        }
        status = connection.read_line(line, std::min(left, QUIET));
    }
}

// The session's requests, counted for the line its end leaves in the log; a session turned
// away before it started leaves its refusal's line alone.
class SessionRecord {
  public:
    SessionRecord(const Log& log, const std::string& peer) : log_(log), peer_(peer) {}
    SessionRecord(const SessionRecord&) = delete;
    SessionRecord& operator=(const SessionRecord&) = delete;
    ~SessionRecord() {
        if (refused_) {
            return;
        }
        const std::string took = shown_seconds(std::chrono::steady_clock::now() - start_);
        if (key_.empty()) {
            log_.note("", std::string(SESSION_ENDED) + " in " + took + " s without a call sign" +
                              from_peer(peer_));
        } else {
            log_.note(key_, std::string(SESSION_ENDED) + " after " + std::to_string(requests_) +
                                (requests_ == 1 ? " request in " : " requests in ") + took + " s" +
                                from_peer(peer_));
        }
    }
    void refused() { refused_ = true; }
    void started(const std::string& key) {
        key_ = key;
        log_.note(key_, std::string(SESSION_STARTED) + from_peer(peer_));
    }
    // A request, logged by itself once its reply was sent.
    void answered() { ++requests_; }

  private:
    const Log& log_;           // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    const std::string& peer_;  // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    std::string key_;
    int requests_ = 0;
    bool refused_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Whenever the session ends on a stop signal, its last line tells the user so, before the
// session's end is logged.
class StopGoodbye {
  public:
    explicit StopGoodbye(Connection& connection) : connection_(connection) {}
    StopGoodbye(const StopGoodbye&) = delete;
    StopGoodbye& operator=(const StopGoodbye&) = delete;
    ~StopGoodbye() {
        if (connection_.stopped()) {
            connection_.send_parting(host_text(STOPPING, connection_.host()));
        }
    }

  private:
    Connection& connection_;
};

// The user's lines until they quit, go idle or disconnect, or the session's life is over.
void serve_lines(Connection& connection, Requests& requests, SessionRecord& record) {
    const HostProfile& host = connection.host();
    // A stop signal during a run: its reply still goes out, as the session's parting, with the
    // goodbye in place of the prompt.
    const SendText send = [&connection](std::string_view text) {
        if (!connection.stopped()) {
            return connection.send_reply(text);
        }
        if (text.ends_with(PROMPT)) {
            text.remove_suffix(PROMPT.size());
        }
        return connection.send_parting(text);
    };
    std::string line;
    while (true) {
        const ReadStatus status = connection.read_line(line);
        if (status == ReadStatus::End || status == ReadStatus::Stopped) {
            return;
        }
        if (status == ReadStatus::Idle) {
            connection.send(host_text(idle_goodbye(connection.limits().idle_time.count()), host));
            return;
        }
        if (status == ReadStatus::Expired) {
            connection.send(host_text(session_over(connection.limits().life.count()), host));
            return;
        }
        const LineOutcome outcome = requests.take_line(line, status == ReadStatus::Overlong, send);
        if (outcome.request) {
            record.answered();
        }
        if (!outcome.goes_on) {
            return;
        }
    }
}

int serve(Connection& connection, const RunSettings& settings, Runner* runner, const Log& log,
          const SessionPeer& peer) {
    SessionRecord record(log, peer.peer);
    const StopGoodbye stop_goodbye(connection);
    EntryRequest request{peer.call.value_or(""), false, peer.peer, peer.group, true, true,
                         peer.housekeeping};
    if (!peer.call) {
        const auto call = read_call_sign(connection, request.overlong);
        if (!call) {
            return 0;
        }
        request.call = *call;
    }
    StationEntry entry(request, settings, log);
    if (entry.refused() != EntryRefusal::none) {
        record.refused();
        turn_away(connection, host_text(entry.refusal(), connection.host()));
        const bool failed = entry.refused() == EntryRefusal::call_sign ||
                            entry.refused() == EntryRefusal::directory;
        return failed ? 1 : 0;
    }
    record.started(entry.key());
    if (!connection.send(host_text(BANNER, connection.host()) + std::string(PROMPT))) {
        return 0;
    }
    QeltraRunner real(entry.settings());
    Requests requests(runner != nullptr ? *runner : real, log, connection.host(), Dialogue::Session,
                      entry.key(), peer.peer);
    RunTurns turns(settings.limits.rate, settings.limits.burst);
    requests.pace_with(turns);
    if (StationAdmission* admission = entry.admission()) {
        requests.count_with(*admission);
    }
    serve_lines(connection, requests, record);
    return 0;
}

}  // namespace

void turn_away(Connection& connection, std::string_view text) {
    connection.send(text);
    drop_input_before_close(connection);
}

int serve_session(Connection& connection, const RunSettings& settings, const Log& log,
                  const SessionPeer& peer) {
    return serve(connection, settings, nullptr, log, peer);
}

int serve_session(Connection& connection, const RunSettings& settings, Runner& runner,
                  const Log& log, const SessionPeer& peer) {
    return serve(connection, settings, &runner, log, peer);
}

}  // namespace qeltra::gateway
