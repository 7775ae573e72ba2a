// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/one_shot.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "gateway/host_text.h"
#include "gateway/messages.h"
#include "gateway/requests.h"
#include "gateway/station.h"
#include "text/characters.h"

namespace qeltra::gateway {

namespace {

// FBB counts levels up to 99; from there the gateway keeps the level where it is.
constexpr int LAST_FBB_LEVEL = 99;
// The part of a refused level the log shows.
constexpr std::size_t MAX_SHOWN = 24;

// The line answered as a session's would be, the reply on `out`.
LineOutcome take_one_line(StationEntry& entry, Runner* runner, const Log& log,
                          const HostProfile& host, Dialogue dialogue, std::string_view line,
                          const SendText& out) {
    QeltraRunner real(entry.settings());
    Requests requests(runner != nullptr ? *runner : real, log, host, dialogue, entry.key());
    if (StationAdmission* admission = entry.admission()) {
        requests.count_with(*admission);
    }
    return requests.take_line(line, false, out);
}

// Whether the line asks for a run, as the limits on new stations see it.
bool is_request(std::string_view line) {
    return line.size() <= MAX_LINE && read_user_line(line).kind == LineKind::Request;
}

// The FBB level; nothing when it is too large for a number: read as 0 it would greet again in
// the middle of a session, and FBB sends no such level.
std::optional<int> fbb_level(std::string_view text) {
    int level = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), level).ec ==
        std::errc::result_out_of_range) {
        return std::nullopt;
    }
    return level;
}

void log_refused_level(std::string_view text, const std::string& key, const Log& log) {
    std::string shown;
    for (const char c : text.substr(0, MAX_SHOWN)) {
        shown += is_digit(c) ? c : '?';
    }
    log.write(key, "refused the FBB level '" + shown + (text.size() > MAX_SHOWN ? "...'" : "'") +
                       ": too large");
}

}  // namespace

int serve_once(const RunSettings& settings, const Log& log, const std::string& call,
               const std::vector<std::string>& words, const SendText& out, Runner* runner) {
    const std::string line = line_of_words(words.begin(), words.end());
    const bool quits = line.size() <= MAX_LINE && read_user_line(line).kind == LineKind::Quit;
    StationEntry entry({call, false, "", "", !quits, false, true}, settings, log);
    if (entry.refused() != EntryRefusal::none) {
        out(host_text(entry.refusal(), ONCE_HOST));
        return 1;
    }
    return take_one_line(entry, runner, log, ONCE_HOST, Dialogue::Single, line, out).ok ? 0 : 1;
}

FbbNext serve_fbb_step(const RunSettings& settings, const Log& log,
                       const std::vector<std::string>& args, const SendText& out, Runner* runner) {
    std::string line = line_of_words(args.begin() + 4, args.end());
    // xfbbd leaves the CR that ended the user's line on the last word; without this, BYE would
    // be a request and the user could not leave the session.
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    const auto level = fbb_level(args[1]);
    // A new station refused by the limits goes back to the BBS.
    StationEntry entry(
        {args[0], false, "", "", level.value_or(0) > 0 && is_request(line), false, true}, settings,
        log);
    if (entry.refused() != EntryRefusal::none) {
        out(host_text(entry.refusal(), FBB_HOST));
        return FbbNext::BackToBbs;
    }
    if (!level) {
        log_refused_level(args[1], entry.key(), log);
        out(host_text(APOLOGY, FBB_HOST));
        log.note(entry.key(), SESSION_ENDED);
        return FbbNext::BackToBbs;
    }
    const FbbNext again =
        *level >= LAST_FBB_LEVEL ? FbbNext::CallAgainSameLevel : FbbNext::CallAgain;
    if (*level <= 0) {
        log.note(entry.key(), SESSION_STARTED);
        out(host_text(BANNER, FBB_HOST) + std::string(PROMPT));
        return again;
    }
    if (!take_one_line(entry, runner, log, FBB_HOST, Dialogue::FbbSession, line, out).goes_on) {
        // Each line is a run of its own: the time and the requests of the whole session are
        // not known here, their lines are in the log one by one.
        log.note(entry.key(), SESSION_ENDED);
        return FbbNext::BackToBbs;
    }
    return again;
}

}  // namespace qeltra::gateway
