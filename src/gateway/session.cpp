#include "gateway/session.h"

#include "gateway/call_sign.h"
#include "gateway/host_text.h"
#include "gateway/messages.h"
#include "gateway/options.h"
#include "gateway/user_line.h"

namespace qeltra::gateway {

HostReply answer_request(SessionRuns& runs, const std::vector<std::string>& words,
                         const HostProfile& host) {
    const bool tell_waiting = runs.wait_for_turn();
    const Answer answer = run_qeltra(runs.settings(), runs.key(), words);
    HostReply reply{host_text(answer.reply, host), answer.complete};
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

int serve_session(Connection& connection, const RunSettings& settings, const Log& log,
                  std::optional<std::string> call) {
    const HostProfile& host = connection.host();
    std::string line;
    if (!call) {
        const ReadStatus status = connection.read_line(line);
        if (status == ReadStatus::End || status == ReadStatus::Idle) {
            return 0;
        }
        call = status == ReadStatus::Line ? line : std::string();
    }
    const auto key = station_key(*call);
    if (!key) {
        log.write("", "refused a call sign of " + std::to_string(call->size()) + " characters");
        connection.send(host_text(NOT_A_CALL_SIGN, host));
        return 1;
    }
    if (!connection.send(host_text(BANNER, host) + std::string(PROMPT))) {
        return 0;
    }
    SessionRuns runs(settings, log, *key);
    while (true) {
        const ReadStatus status = connection.read_line(line);
        if (status == ReadStatus::End) {
            return 0;
        }
        if (status == ReadStatus::Idle) {
            connection.send(host_text(idle_goodbye(connection.idle_time().count()), host));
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
            reply = answer_request(runs, request.words, host).text;
            ends = request.ends_session;
        }
        reply += ends ? host_text(GOODBYE, host) : std::string(PROMPT);
        if (!connection.send(reply) || ends) {
            return 0;
        }
    }
}

}  // namespace qeltra::gateway
