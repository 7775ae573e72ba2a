// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/request.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <utility>

#include "gateway/messages.h"
#include "gateway/options.h"
#include "process/process.h"
#include "request_line/request_line.h"

namespace qeltra::gateway {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether Windows takes the upper-case name as a device rather than a file: CON, PRN, AUX,
// NUL, and COM or LPT with one digit (0 included, which newer Windows reserves as well). The
// superscript forms (COM\u00B9) hold bytes no call sign may hold, so they never get here.
bool is_device_name(std::string_view name) {
    constexpr std::array<std::string_view, 4> DEVICES = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view device : DEVICES) {
        if (name == device) {
            return true;
        }
    }
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) &&
           is_digit(name[3]);
}

// The SSID as a number names the station: "-05" is "-5", and "-0" or "-00" is no SSID at all.
void fold_ssid(std::string& key) {
    const std::size_t dash = key.rfind('-');
    if (dash == std::string::npos || key.size() - dash > 3) {
        return;
    }
    std::size_t digit = dash + 1;
    for (std::size_t i = digit; i < key.size(); ++i) {
        if (!is_digit(key[i])) {
            return;
        }
    }
    while (digit < key.size() && key[digit] == '0') {
        ++digit;
    }
    if (digit == key.size()) {
        key.resize(dash);
    } else {
        key.erase(dash + 1, digit - dash - 1);
    }
}

}  // namespace

std::optional<std::string> station_key(std::string_view call_sign) {
    while (!call_sign.empty() && is_blank(call_sign.front())) {
        call_sign.remove_prefix(1);
    }
    while (!call_sign.empty() && is_blank(call_sign.back())) {
        call_sign.remove_suffix(1);
    }
    if (call_sign.empty() || call_sign.size() > MAX_CALL_SIGN) {
        return std::nullopt;
    }
    std::string key;
    for (const char c : call_sign) {
        if (c >= 'a' && c <= 'z') {
            key += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
            key += c;
        } else {
            return std::nullopt;
        }
    }
    // The name must start like a call sign: "-" alone or "-X" would read as an option elsewhere.
    if (key.front() == '-' || key.back() == '-') {
        return std::nullopt;
    }
    // The station files are named after the key; on Windows a device name opens the device
    // (COM1 the serial port, perhaps the TNC), with or without an SSID after it. The same
    // names are refused everywhere, so that a call sign works on one system if on all.
    if (is_device_name(std::string_view(key).substr(0, key.find('-')))) {
        return std::nullopt;
    }
    fold_ssid(key);
    return key;
}

namespace {

// What the gateway keeps of a run's console output for the log.
constexpr std::size_t MAX_CONSOLE = 512;
// Exit codes from here up are Windows exceptions (an access violation is 0xC0000005), not
// statuses; a POSIX exit status never comes near.
constexpr std::int64_t FIRST_EXCEPTION_CODE = 0xC0000000;
// qeltra's status after a run it ended with one of its failures.
constexpr std::int64_t FAILURE_STATUS = 1;

process::Command command_of(const RunSettings& settings, std::string_view key,
                            const std::vector<std::string>& words,
                            std::chrono::milliseconds time_limit) {
    process::Command command;
    command.program = settings.program;
#ifdef _WIN32
    // The program skips its own name (up to the closing quote) and the blanks after it, and
    // reads the rest as it stands.
    command.command_line =
        "\"" + settings.program + "\" " + request_line::request_text(key, key, words);
#else
    // The program's name as its first argument, as a shell would give it.
    command.arguments = {settings.program.substr(settings.program.rfind('/') + 1)};
    const auto request = request_line::request_arguments(key, key, words);
    command.arguments.insert(command.arguments.end(), request.begin(), request.end());
#endif
    command.directory = settings.directory;
    command.output = process::Output::with_error;
    command.error = process::Output::captured;
    command.time_limit = time_limit;
    command.stop = settings.stop;
    command.capture_limit = MAX_CONSOLE;
    command.file_size_limit = MAX_RUN_FILE_SIZE;
    return command;
}

// How the run ended and what it said, on one line for the log.
std::string describe(const process::Result& result) {
    if (result.ending == process::Ending::not_started) {
        return result.failure;
    }
    std::string ending;
    if (result.ending == process::Ending::signalled) {
        ending = "qeltra was ended by signal " + std::to_string(result.code);
#ifdef SIGXFSZ
        if (result.code == SIGXFSZ) {
            ending += " (a file reached " + std::to_string(MAX_RUN_FILE_SIZE) +
                      " bytes, the most a run may write)";
        }
#endif
    } else if (result.code >= FIRST_EXCEPTION_CODE) {
        std::array<char, 24> hex{};
        static_cast<void>(std::snprintf(hex.data(), hex.size(), "0x%08llX",
                                        static_cast<unsigned long long>(result.code)));
        ending = "qeltra ended with exception " + std::string(hex.data());
    } else {
        ending = "qeltra exited with status " + std::to_string(result.code);
    }
    std::string shown;
    for (const char c : result.error + result.failure) {
        shown += (c == '\r' || c == '\n' || c == '\a') ? ' ' : c;
    }
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    return shown.empty() ? ending : ending + ": " + shown;
}

}  // namespace

Answer run_qeltra(const RunSettings& settings, std::string_view key,
                  const std::vector<std::string>& words) {
    const auto deadline = std::chrono::steady_clock::now() + settings.time_limit;
    const FileLock lock(lock_folder_file(settings.directory, std::string(key) + ".LCK"), deadline);
    Answer answer;
    if (lock.state() == LockState::timed_out || lock.state() == LockState::refused) {
        answer.problem = lock.state() == LockState::refused
                             ? lock.problem()
                             : "another run of " + std::string(key) + " held its lock for " +
                                   std::to_string(settings.time_limit.count()) + " s";
        return answer;
    }
    // A reply left from an earlier request must not pass for this one's when qeltra cannot run.
    const std::string reply_path = settings.directory + "/" + request_line::reply_file_name(key);
    remove_file(reply_path);

    const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline - std::chrono::steady_clock::now()),
                               std::chrono::milliseconds(1));
    const process::Result result = process::run(command_of(settings, key, words, left));

    bool found = false;
    answer.reply = read_reply_file(reply_path, MAX_REPLY + 1, found);
    answer.cut = answer.reply.size() > MAX_REPLY;
    answer.reply.resize(std::min(answer.reply.size(), MAX_REPLY));
    // Relayed from here: the user's reply is no file of the station's to keep.
    remove_file(reply_path);
    const bool exited_zero = result.ending == process::Ending::exited && result.code == 0;
    answer.complete = found && exited_zero;
    answer.qeltra_failed =
        result.ending == process::Ending::exited && result.code == FAILURE_STATUS;
    if (!answer.complete) {
        answer.problem =
            result.ending == process::Ending::timed_out
                ? "qeltra took longer than " + std::to_string(settings.time_limit.count()) + " s"
            : result.ending == process::Ending::stopped
                ? "qeltra was ended: the gateway is stopping"
            : !found && exited_zero ? "qeltra left no reply file"
                                    : describe(result);
    }
    return answer;
}

RunPacing::RunPacing(int rate, int burst, Clock::time_point start)
    : rate_(std::max(rate, 1)), burst_(std::max(burst, 1)), turns_(burst_), last_(start) {}

RunPacing::Clock::duration RunPacing::take_turn(Clock::time_point now) {
    if (now > last_) {
        const std::chrono::duration<double> passed = now - last_;
        turns_ = std::min(burst_, turns_ + passed.count() * rate_);
        last_ = now;
    }
    turns_ -= 1;
    if (turns_ >= 0) {
        return Clock::duration::zero();
    }
    return std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(-turns_ / rate_));
}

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
    const StationLimits limits{settings_.max_entries, settings_.peer_stations};
    return admission_.emplace(settings_.directory, limits, log, std::string(key), group).refusal();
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
