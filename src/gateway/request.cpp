// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/request.h"

#include <algorithm>
#include <array>
#include <thread>
#include <utility>

#include "gateway/activity_log.h"
#include "gateway/host_text.h"
#include "gateway/messages.h"
#include "gateway/options.h"

namespace qeltra::gateway {

namespace {

constexpr std::string_view SEPARATORS{" \t\0", 3};
// The words users of other node applications type to leave and to ask for help.
constexpr std::array<std::string_view, 4> QUIT_WORDS = {"B", "BYE", "QUIT", "EXIT"};
constexpr std::array<std::string_view, 2> HELP_WORDS = {"HELP", "?"};
// LinBPQ sends this line now and then on an application port set up with the K flag.
constexpr std::string_view KEEPALIVE = "KEEPALIVE";

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    auto start = text.find_first_not_of(SEPARATORS);
    while (start != std::string_view::npos) {
        const auto end = text.find_first_of(SEPARATORS, start);
        words.emplace_back(text.substr(start, end - start));
        start = text.find_first_not_of(SEPARATORS, end);
    }
    return words;
}

}  // namespace

bool equals_ignoring_case(std::string_view text, std::string_view upper) {
    return std::equal(text.begin(), text.end(), upper.begin(), upper.end(), [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
    });
}

UserLine read_user_line(std::string_view line) {
    UserLine result;
    result.words = split_words(line);
    if (result.words.empty()) {
        return result;
    }
    if (result.words.size() == 1 && equals_ignoring_case(result.words[0], KEEPALIVE)) {
        result.words.clear();
        return result;
    }
    if (equals_ignoring_case(result.words[0], "BR")) {
        result.words.erase(result.words.begin());
    }
    const auto alone_of = [&](const auto& choices) {
        return result.words.size() == 1 &&
               std::any_of(choices.begin(), choices.end(), [&](std::string_view word) {
                   return equals_ignoring_case(result.words[0], word);
               });
    };
    if (alone_of(QUIT_WORDS)) {
        result.kind = LineKind::Quit;
        result.words.clear();
        return result;
    }
    if (alone_of(HELP_WORDS)) {
        result.words.assign(1, std::string(1, 'H'));
    }
    if (result.words.empty()) {
        result.words.emplace_back();  // a bare BR: the menu
    }
    result.kind = LineKind::Request;
    result.ends_session = equals_ignoring_case(result.words[0], "Q");
    return result;
}

std::string line_of_words(std::vector<std::string>::const_iterator begin,
                          std::vector<std::string>::const_iterator end) {
    std::string line;
    for (auto word = begin; word != end; ++word) {
        if (word != begin) {
            line += ' ';
        }
        line += *word;
    }
    return line;
}

QeltraRunner::QeltraRunner(const RunSettings& settings)
    : settings_(settings), pacing_(settings.rate, settings.burst, RunPacing::Clock::now()) {}

std::string QeltraRunner::wait_for_turn() {
    const auto wait = pacing_.take_turn(RunPacing::Clock::now());
    if (wait == RunPacing::Clock::duration::zero()) {
        told_ = false;
        return {};
    }
    std::this_thread::sleep_for(wait);
    return std::exchange(told_, true) ? std::string() : slow_down(settings_.rate);
}

Answer QeltraRunner::run(std::string_view key, const std::vector<std::string>& words) {
    return run_qeltra(settings_, key, words);
}

std::string QeltraRunner::admit(const Log& log, std::string_view key, const std::string& group) {
    return admission_.emplace(settings_, log, std::string(key), group).refusal();
}

void QeltraRunner::after_request() {
    if (admission_) {
        admission_->after_request();
    }
}

// Counted in the station record that every process of the working directory shares, so that
// a peer that tries again and again leaves one line a burst.
void QeltraRunner::log_refusal(const Log& log, RefusalKind kind, std::string_view station,
                               const std::string& first) {
    for (const std::string& line :
         count_refusal(settings_.directory, kind, first, std::chrono::system_clock::now())) {
        log.write(line == first ? station : std::string_view(), line);
    }
}

Requests::Requests(Runner& runner, const Log& log, const HostProfile& host, Dialogue dialogue,
                   std::string key, std::string peer)
    : runner_(runner),
      log_(log),
      host_(host),
      dialogue_(dialogue),
      key_(std::move(key)),
      peer_(std::move(peer)) {}

Requests::~Requests() {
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
    const auto asked = std::chrono::steady_clock::now();
    std::string text = host_text(runner_.wait_for_turn(), host_);
    const Answer answer = runner_.run(key_, user.words);
    runner_.after_request();
    text += host_text(answer.reply, host_);
    if (answer.cut) {
        text += host_text(reply_cut(MAX_REPLY), host_);
    }
    if (!answer.complete) {
        if (!answer.qeltra_failed || ++failures_ == 1) {
            log_.write(key_, answer.problem);
        }
        text += host_text(APOLOGY, host_);
    }
    if (prompts) {
        text += user.ends_session ? host_text(GOODBYE, host_) : prompt;
    }
    const bool sent = send(text);
    const RequestOutcome logged = !sent             ? RequestOutcome::NotSent
                                  : answer.complete ? RequestOutcome::Ok
                                                    : RequestOutcome::Failed;
    log_.note(key_, request_line(user.words.front(), logged,
                                 std::chrono::steady_clock::now() - asked, peer_));
    outcome.request = true;
    outcome.ok = logged == RequestOutcome::Ok;
    outcome.goes_on = sent && prompts && !user.ends_session;
    return outcome;
}

}  // namespace qeltra::gateway
