// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/one_shot.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "gateway/checks.h"
#include "gateway/connection.h"
#include "gateway/housekeeping.h"
#include "gateway/messages.h"
#include "gateway/options.h"

namespace qeltra::gateway {

namespace {

// FBB counts levels up to 99; from there the gateway keeps the level where it is.
constexpr int LAST_FBB_LEVEL = 99;
// The part of a refused level the log shows.
constexpr std::size_t MAX_SHOWN = 24;

// The station key of `call`; nothing when it is no call sign, which is told, and logged once
// per burst.
std::optional<std::string> key_or_refusal(Runner& runner, const Log& log, const std::string& call,
                                          const HostProfile& host, std::ostream& out) {
    auto key = station_key(call);
    if (!key) {
        runner.log_refusal(log, RefusalKind::call_sign, "", refused_call_sign_line(call, ""));
        out << host_text(NOT_A_CALL_SIGN, host) << std::flush;
    }
    return key;
}

// Whether a new station is turned away by the limits, the user told why; its refusals are
// logged once per burst.
bool turned_away(Runner& runner, const Log& log, const std::string& key, const HostProfile& host,
                 std::ostream& out) {
    const std::string refusal = runner.admit(log, key, "");
    if (refusal.empty()) {
        return false;
    }
    out << host_text(refusal, host) << std::flush;
    return true;
}

// The line answered as a session's would be, the reply on `out`.
LineOutcome take_one_line(Runner& runner, const Log& log, const HostProfile& host,
                          Dialogue dialogue, const std::string& key, std::string_view line,
                          std::ostream& out) {
    Requests requests(runner, log, host, dialogue, key);
    return requests.take_line(line, false, [&out](std::string_view text) {
        return static_cast<bool>(out << text << std::flush);
    });
}

// The settings a run works with: the working directory as it finds it at its start, or nothing
// when that is refused, the user told in one line and the log why.
std::optional<RunSettings> checked_for_run(const RunSettings& settings, const Log& log,
                                           const std::string& call, const HostProfile& host,
                                           std::ostream& out) {
    RunSettings checked = settings;
    if (const auto refusal = check_session_directory(settings.directory, checked.directory)) {
        log.write(station_key(call).value_or(""), *refusal);
        out << host_text(APOLOGY, host) << std::flush;
        return std::nullopt;
    }
    return checked;
}

}  // namespace

int answer_once(Runner& runner, const Log& log, const std::string& call,
                const std::vector<std::string>& words, std::ostream& out) {
    const auto key = key_or_refusal(runner, log, call, ONCE_HOST, out);
    if (!key) {
        return 1;
    }
    const std::string line = line_of_words(words.begin(), words.end());
    if (line.size() <= MAX_LINE && read_user_line(line).kind != LineKind::Quit &&
        turned_away(runner, log, *key, ONCE_HOST, out)) {
        return 1;
    }
    return take_one_line(runner, log, ONCE_HOST, Dialogue::Single, *key, line, out).ok ? 0 : 1;
}

FbbNext fbb_step(Runner& runner, const Log& log, const std::vector<std::string>& args,
                 std::ostream& out) {
    const auto key = key_or_refusal(runner, log, args[0], FBB_HOST, out);
    if (!key) {
        return FbbNext::BackToBbs;
    }
    int level = 0;
    const std::string_view level_text = args[1];
    if (std::from_chars(level_text.data(), level_text.data() + level_text.size(), level).ec ==
        std::errc::result_out_of_range) {
        // Read as 0 it would greet again in the middle of a session: FBB sends no such level.
        std::string shown;
        for (const char c : level_text.substr(0, MAX_SHOWN)) {
            shown += c >= '0' && c <= '9' ? c : '?';
        }
        log.write(*key, "refused the FBB level '" + shown +
                            (level_text.size() > MAX_SHOWN ? "...'" : "'") + ": too large");
        out << host_text(APOLOGY, FBB_HOST) << std::flush;
        log.note(*key, SESSION_ENDED);
        return FbbNext::BackToBbs;
    }
    const FbbNext again =
        level >= LAST_FBB_LEVEL ? FbbNext::CallAgainSameLevel : FbbNext::CallAgain;
    if (level <= 0) {
        log.note(*key, SESSION_STARTED);
        out << host_text(BANNER, FBB_HOST) << PROMPT << std::flush;
        return again;
    }
    std::string line = line_of_words(args.begin() + 4, args.end());
    // xfbbd leaves the CR that ended the user's line on the last word; without this, BYE would
    // be a request and the user could not leave the session.
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    // A new station refused by the limits goes back to the BBS.
    if (line.size() <= MAX_LINE && read_user_line(line).kind == LineKind::Request &&
        turned_away(runner, log, *key, FBB_HOST, out)) {
        return FbbNext::BackToBbs;
    }
    if (!take_one_line(runner, log, FBB_HOST, Dialogue::FbbSession, *key, line, out).goes_on) {
        // Each line is a run of its own: the time and the requests of the whole session are
        // not known here, their lines are in the log one by one.
        log.note(*key, SESSION_ENDED);
        return FbbNext::BackToBbs;
    }
    return again;
}

int serve_once(const RunSettings& settings, const Log& log, const std::string& call,
               const std::vector<std::string>& words, std::ostream& out) {
    const auto checked = checked_for_run(settings, log, call, ONCE_HOST, out);
    if (!checked) {
        return 1;
    }
    const AfterReply after(checked->directory, checked->ask_expiry_days, checked->max_entries, log);
    QeltraRunner runner(*checked);
    return answer_once(runner, log, call, words, out);
}

int serve_fbb_step(const RunSettings& settings, const Log& log,
                   const std::vector<std::string>& args, std::ostream& out) {
    const auto checked = checked_for_run(settings, log, args[0], FBB_HOST, out);
    if (!checked) {
        return static_cast<int>(FbbNext::BackToBbs);
    }
    const AfterReply after(checked->directory, checked->ask_expiry_days, checked->max_entries, log);
    QeltraRunner runner(*checked);
    return static_cast<int>(fbb_step(runner, log, args, out));
}

}  // namespace qeltra::gateway
