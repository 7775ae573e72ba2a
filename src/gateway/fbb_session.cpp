// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/fbb_session.h"

#include <charconv>
#include <string_view>

#include "gateway/activity_log.h"
#include "gateway/call_sign.h"
#include "gateway/host_profile.h"
#include "gateway/host_text.h"
#include "gateway/messages.h"
#include "gateway/options.h"

namespace qeltra::gateway {

namespace {

// FBB counts levels up to 99; from there the gateway keeps the level where it is.
constexpr int LAST_FBB_LEVEL = 99;
// The part of a refused level the log shows.
constexpr std::size_t MAX_SHOWN = 24;

}  // namespace

FbbNext fbb_step(const RunSettings& settings, const Log& log, const std::vector<std::string>& args,
                 std::ostream& out) {
    QeltraRunner runner(settings);
    return fbb_step(runner, log, args, out);
}

FbbNext fbb_step(Runner& runner, const Log& log, const std::vector<std::string>& args,
                 std::ostream& out) {
    const auto key = station_key(args[0]);
    if (!key) {
        runner.log_refusal(log, RefusalKind::call_sign, "", refused_call_sign_line(args[0], ""));
        out << host_text(NOT_A_CALL_SIGN, FBB_HOST) << std::flush;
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
    // A new station refused by the limits goes back to the BBS; its refusals are logged once
    // per burst.
    if (line.size() <= MAX_LINE && read_user_line(line).kind == LineKind::Request) {
        if (const std::string refusal = runner.admit(log, *key, ""); !refusal.empty()) {
            out << host_text(refusal, FBB_HOST) << std::flush;
            return FbbNext::BackToBbs;
        }
    }
    bool goes_on = true;
    {
        Requests requests(runner, log, FBB_HOST, Dialogue::FbbSession, *key);
        goes_on = requests
                      .take_line(line, false,
                                 [&out](std::string_view text) {
                                     return static_cast<bool>(out << text << std::flush);
                                 })
                      .goes_on;
    }
    if (!goes_on) {
        // Each line is a run of its own: the time and the requests of the whole session are
        // not known here, their lines are in the log one by one.
        log.note(*key, SESSION_ENDED);
        return FbbNext::BackToBbs;
    }
    return again;
}

}  // namespace qeltra::gateway
