// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/session.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "gateway/checks.h"
#include "gateway/messages.h"
#include "gateway/options.h"

namespace qeltra::gateway {

namespace {

// How long a new session waits for the claim of one that is ending.
constexpr std::chrono::milliseconds ENDING_WAIT{2000};

// A node sends the call sign as soon as it connects; a user with nothing in between is asked
// for it when nothing has come in this long.
constexpr std::chrono::milliseconds CALL_SIGN_MOMENT{2000};

// The call sign line, within its own deadline (and the idle time, both from the session's
// start); nothing when none came.
std::optional<std::string> read_call_sign(Connection& connection, bool& overlong) {
    const SessionLimits& limits = connection.limits();
    const std::chrono::milliseconds wait = std::min(limits.call_time, limits.idle_time);
    std::string line;
    ReadStatus status = ReadStatus::Idle;
    // Only a direct telnet user is asked, and only if there is time left to answer.
    if (connection.host().strip_telnet && wait > 2 * CALL_SIGN_MOMENT) {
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

// Before a turned-away peer is let go: what it has sent (a node sends the user's line right
// after the call sign) is read and dropped until a moment passes without more, within a
// bound, for a close with unread input would reset the connection and could lose the line
// that says why before the peer reads it.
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

// The session's requests, counted for the line its end leaves in the log.
class SessionRecord {
  public:
    SessionRecord(const Log& log, Runner& runner, const std::string& peer)
        : log_(log), runner_(runner), peer_(peer) {}
    SessionRecord(const SessionRecord&) = delete;
    SessionRecord& operator=(const SessionRecord&) = delete;
    ~SessionRecord() {
        if (refused_) {
            return;  // the refusal was the session's line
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
    // The refusals of a session before it started, each logged once per burst of its kind.
    void refused(std::string_view call, bool overlong) {
        refused_ = true;
        runner_.log_refusal(log_, RefusalKind::call_sign, "",
                            overlong ? refused_overlong_call_sign_line(MAX_LINE, peer_)
                                     : refused_call_sign_line(call, peer_));
    }
    // A second session of a call sign already connected: turned away before it started.
    void refused_second(const std::string& key) {
        refused_ = true;
        runner_.log_refusal(log_, RefusalKind::second_session, key,
                            "refused a second session of the call sign" + from_peer(peer_));
    }
    // A working directory the session refuses (checks.h): why, once; no session started.
    void refused_directory(const std::string& key, const std::string& reason) {
        refused_ = true;
        log_.write(key, reason);
    }
    // A new station refused by the limits: its refusals are logged once per burst, so it
    // leaves no routine lines.
    void turned_away() { refused_ = true; }
    void started(const std::string& key) {
        key_ = key;
        log_.note(key_, std::string(SESSION_STARTED) + from_peer(peer_));
    }
    // A request, logged by itself once its reply was sent.
    void answered() { ++requests_; }

  private:
    const Log& log_;
    Runner& runner_;
    const std::string& peer_;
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

}  // namespace

SessionClaim::SessionClaim(const std::string& directory, std::string_view key)
    : lock_(lock_folder_file(directory, std::string(key) + ".SES"),
            std::chrono::steady_clock::now() + ENDING_WAIT) {}

int serve_session(Connection& connection, const RunSettings& settings, const Log& log,
                  std::optional<std::string> call, const std::string& peer,
                  const std::string& group) {
    RunSettings session_settings = settings;
    QeltraRunner runner(session_settings);
    return serve_session(connection, session_settings, runner, log, std::move(call), peer, group);
}

int serve_session(Connection& connection, RunSettings& settings, Runner& runner, const Log& log,
                  std::optional<std::string> call, const std::string& peer,
                  const std::string& group) {
    const HostProfile& host = connection.host();
    SessionRecord record(log, runner, peer);
    const StopGoodbye stop_goodbye(connection);
    std::string line;
    bool overlong = false;
    if (!call) {
        call = read_call_sign(connection, overlong);
        if (!call) {
            return 0;
        }
    }
    const auto key = station_key(*call);
    if (!key) {
        record.refused(*call, overlong);
        connection.send(host_text(NOT_A_CALL_SIGN, host));
        drop_input_before_close(connection);
        return 1;
    }
    // The directory as it is now, and the path it resolves to from here on: a SIGHUP may have
    // named another, and another local user may have made or swapped it since the start.
    std::string resolved;
    if (const auto refusal = check_session_directory(settings.directory, resolved)) {
        record.refused_directory(*key, *refusal);
        connection.send(host_text(APOLOGY, host));
        drop_input_before_close(connection);
        return 1;
    }
    settings.directory = resolved;
    if (const std::string refusal = runner.admit(log, *key, group); !refusal.empty()) {
        record.turned_away();
        connection.send(host_text(refusal, host));
        drop_input_before_close(connection);
        return 0;
    }
    const SessionClaim claim(settings.directory, *key);
    if (claim.taken()) {
        record.refused_second(*key);
        connection.send(host_text(already_connected(*key), host));
        drop_input_before_close(connection);
        return 0;
    }
    record.started(*key);
    if (!connection.send(host_text(BANNER, host) + std::string(PROMPT))) {
        return 0;
    }
    Requests requests(runner, log, host, Dialogue::Session, *key, peer);
    // A stop signal during a run: its reply still goes out, as the session's parting, with the
    // goodbye in place of the prompt.
    const SendText send = [&connection](std::string_view text) {
        if (!connection.stopped()) {
            return connection.send(text);
        }
        if (text.ends_with(PROMPT)) {
            text.remove_suffix(PROMPT.size());
        }
        return connection.send_parting(text);
    };
    while (true) {
        const ReadStatus status = connection.read_line(line);
        if (status == ReadStatus::End || status == ReadStatus::Stopped) {
            return 0;
        }
        if (status == ReadStatus::Idle) {
            connection.send(host_text(idle_goodbye(connection.limits().idle_time.count()), host));
            return 0;
        }
        if (status == ReadStatus::Expired) {
            connection.send(host_text(session_over(connection.limits().life.count()), host));
            return 0;
        }
        const LineOutcome outcome = requests.take_line(line, status == ReadStatus::Overlong, send);
        if (outcome.request) {
            record.answered();
        }
        if (!outcome.goes_on) {
            return 0;
        }
    }
}

}  // namespace qeltra::gateway
