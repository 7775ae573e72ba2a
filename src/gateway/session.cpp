// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/session.h"

#include <algorithm>
#include <chrono>

#include "gateway/activity_log.h"
#include "gateway/call_sign.h"
#include "gateway/host_text.h"
#include "gateway/log_text.h"
#include "gateway/messages.h"
#include "gateway/options.h"
#include "gateway/session_claim.h"
#include "gateway/user_line.h"

namespace qeltra::gateway {

namespace {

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

}  // namespace

HostReply answer_request(SessionRuns& runs, const std::vector<std::string>& words,
                         const HostProfile& host) {
    const bool tell_waiting = runs.wait_for_turn();
    const Answer answer = run_qeltra(runs.settings(), runs.key(), words);
    HostReply reply{host_text(answer.reply, host), answer.complete};
    if (answer.cut) {
        reply.text += host_text(reply_cut(MAX_REPLY), host);
    }
    if (tell_waiting) {
        reply.text.insert(0, host_text(slow_down(runs.settings().rate), host));
    }
    if (!answer.complete) {
        if (!answer.qeltra_failed || runs.count_failure()) {
            runs.log().write(runs.key(), answer.problem);
        }
        reply.text += host_text(APOLOGY, host);
    }
    return reply;
}

namespace {

// The session's requests, counted for the line its end leaves in the log.
class SessionRecord {
  public:
    SessionRecord(const Log& log, const std::string& peer) : log_(log), peer_(peer) {}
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
    void refused(std::string_view call, bool overlong) {
        refused_ = true;
        log_.write("", overlong ? refused_overlong_call_sign_line(MAX_LINE, peer_)
                                : refused_call_sign_line(call, peer_));
    }
    void started(const std::string& key) {
        key_ = key;
        log_.note(key_, std::string(SESSION_STARTED) + from_peer(peer_));
    }
    void answered(std::string_view verb, bool complete,
                  std::chrono::steady_clock::time_point asked) {
        ++requests_;
        log_.note(key_,
                  request_line(verb, complete, std::chrono::steady_clock::now() - asked, peer_));
    }

  private:
    const Log& log_;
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

int serve_session(Connection& connection, const RunSettings& settings, const Log& log,
                  std::optional<std::string> call, const std::string& peer) {
    const HostProfile& host = connection.host();
    SessionRecord record(log, peer);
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
        return 1;
    }
    record.started(*key);
    const SessionClaim claim(settings.directory, *key);
    if (claim.taken()) {
        log.write(*key, "refused a second session of the call sign");
        connection.send(host_text(already_connected(*key), host));
        return 0;
    }
    if (!connection.send(host_text(BANNER, host) + std::string(PROMPT))) {
        return 0;
    }
    SessionRuns runs(settings, log, *key);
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
        std::string reply;
        bool ends = false;
        if (status == ReadStatus::Overlong) {
            reply = host_text(line_too_long(MAX_LINE), host);
        } else {
            const UserLine request = read_user_line(line);
            if (request.kind == LineKind::Nothing) {
                continue;
            }
            if (request.kind == LineKind::Quit) {
                connection.send(host_text(GOODBYE, host));
                return 0;
            }
            const auto asked = std::chrono::steady_clock::now();
            const HostReply answer = answer_request(runs, request.words, host);
            record.answered(request.words.empty() ? std::string_view() : request.words.front(),
                            answer.complete, asked);
            if (connection.stopped()) {
                connection.send_parting(answer.text);  // the goodbye follows it
                return 0;
            }
            reply = answer.text;
            ends = request.ends_session;
        }
        reply += ends ? host_text(GOODBYE, host) : std::string(PROMPT);
        if (!connection.send(reply) || ends) {
            return 0;
        }
    }
}

}  // namespace qeltra::gateway
