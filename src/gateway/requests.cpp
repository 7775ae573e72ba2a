// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/requests.h"

#include <chrono>
#include <utility>

#include "gateway/messages.h"

namespace qeltra::gateway {

// Turns one typed line into one answer sent to the host. An overlong, blank or quitting line is
// settled first, without a run or a log line of its own. Any other line passes through the
// optional turn wait, the runner and the optional admission count, and its whole answer goes out
// in a single send, whose result decides what is logged. The failure count outlives each line and
// is reported on destruction.
Requests::Requests(Runner& runner, const Log& log, const HostProfile& host, Dialogue dialogue,
                   std::string key, std::string peer)
    : runner_(runner),
      log_(log),
      host_(host),
      dialogue_(dialogue),
      key_(std::move(key)),
      peer_(std::move(peer)) {}

Requests::~Requests() {
    // The first failure was logged in full when it came, so only the rest are counted here: four
    // failures give "3 more runs".
    if (failures_ > 1) {
        log_.write(key_, std::to_string(failures_ - 1) +
                             (failures_ == 2 ? " more run" : " more runs") +
                             " ended with a failure of qeltra's in this session");
    }
}

LineOutcome Requests::take_line(std::string_view line, bool overlong, const SendText& send) {
    const bool prompts = dialogue_ != Dialogue::Single;
    const std::string prompt = prompts ? std::string(PROMPT) : std::string();
    LineOutcome outcome;
    if (overlong || line.size() > MAX_LINE) {
        outcome.ok = false;
        outcome.goes_on = send(host_text(line_too_long(MAX_LINE), host_) + prompt) && prompts;
        return outcome;
    }
    UserLine user = read_user_line(line);
    if (user.kind == LineKind::Nothing) {
        if (dialogue_ == Dialogue::Session) {
            return outcome;
        }
        if (dialogue_ == Dialogue::FbbSession) {
            outcome.goes_on = send(prompt);
            return outcome;
        }
        // Nothing typed after the node's command is a bare BR: the menu.
        user = read_user_line("BR");
    }
    if (user.kind == LineKind::Quit) {
        send(host_text(GOODBYE, host_));
        outcome.goes_on = false;
        return outcome;
    }
    // Taken before the wait for a turn, so the logged duration covers waiting, run and sending.
    const auto asked = std::chrono::steady_clock::now();
    std::string text = turns_ != nullptr ? host_text(turns_->wait_for_turn(), host_) : "";
    const Answer answer = runner_.run(key_, user.words);
    // Called even when the run failed, and before the reply is sent.
    if (admission_ != nullptr) {
        admission_->after_request();
    }
    text += host_text(answer.reply, host_);
    if (answer.cut) {
        text += host_text(reply_cut(MAX_REPLY), host_);
    }
    if (!answer.complete) {
        // The order of the test matters: other problems are logged every time and leave the count
        // alone, while qeltra's own failures raise it and only the first is logged.
        if (!answer.qeltra_failed || ++failures_ == 1) {
            log_.write(key_, answer.problem);
        }
        text += host_text(APOLOGY, host_);
    }
    if (prompts) {
        text += user.ends_session ? host_text(GOODBYE, host_) : prompt;
    }
    const bool sent = send(text);
    // A failed send outranks the run's result, so a failed run whose apology could not be sent is
    // logged as NotSent.
    const RequestOutcome logged = !sent             ? RequestOutcome::NotSent
                                  : answer.complete ? RequestOutcome::Ok
                                                    : RequestOutcome::Failed;
    log_.note(key_, request_line(user.words.front(), logged,
                                 std::chrono::steady_clock::now() - asked, peer_));
    outcome.request = true;
    outcome.ok = logged == RequestOutcome::Ok;
    // A failed run does not end the session; a failed send does.
    outcome.goes_on = sent && prompts && !user.ends_session;
    return outcome;
}

}  // namespace qeltra::gateway
