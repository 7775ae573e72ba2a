// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/fbb_session.h"

#include <charconv>
#include <chrono>

#include "gateway/activity_log.h"
#include "gateway/call_sign.h"
#include "gateway/host_profile.h"
#include "gateway/host_text.h"
#include "gateway/messages.h"
#include "gateway/options.h"
#include "gateway/session.h"
#include "gateway/station_admission.h"
#include "gateway/user_line.h"

namespace qeltra::gateway {

namespace {

// FBB counts levels up to 99; from there the gateway keeps the level where it is.
constexpr int LAST_FBB_LEVEL = 99;
// The part of a refused level the log shows.
constexpr std::size_t MAX_SHOWN = 24;

}  // namespace

FbbNext fbb_step(const RunSettings& settings, const Log& log, const std::vector<std::string>& args,
                 std::ostream& out) {
    const auto key = station_key(args[0]);
    if (!key) {
        log.write("", refused_call_sign_line(args[0], ""));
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
        return FbbNext::BackToBbs;
    }
    const FbbNext again =
        level >= LAST_FBB_LEVEL ? FbbNext::CallAgainSameLevel : FbbNext::CallAgain;
    if (level <= 0) {
        log.note(*key, SESSION_STARTED);
        out << host_text(BANNER, FBB_HOST) << PROMPT << std::flush;
        return again;
    }
    std::string line = joined_words(args.begin() + 4, args.end());
    // xfbbd leaves the CR that ended the user's line on the last word; without this, BYE would
    // be a request and the user could not leave the session.
    if (line.ends_with("\r ")) {
        line.erase(line.size() - 2, 1);
    }
    if (line.size() > MAX_LINE) {
        out << host_text(line_too_long(MAX_LINE), FBB_HOST) << PROMPT << std::flush;
        return again;
    }
    const UserLine request = read_user_line(line);
    switch (request.kind) {
        case LineKind::Nothing:
            out << PROMPT << std::flush;
            return again;
        case LineKind::Quit:
            out << host_text(GOODBYE, FBB_HOST) << std::flush;
            return FbbNext::BackToBbs;
        case LineKind::Request:
            break;
    }
    StationAdmission admission(settings, log, *key, "");
    if (!admission.refusal().empty()) {
        out << host_text(admission.refusal(), FBB_HOST) << std::flush;
        return FbbNext::BackToBbs;
    }
    SessionRuns runs(settings, log, *key);
    const auto asked = std::chrono::steady_clock::now();
    const HostReply reply = answer_request(runs, request.words, FBB_HOST);
    admission.after_request();
    log.note(*key, request_line(request.words.front(), reply.complete,
                                std::chrono::steady_clock::now() - asked, ""));
    out << reply.text;
    if (request.ends_session) {
        out << host_text(GOODBYE, FBB_HOST) << std::flush;
        return FbbNext::BackToBbs;
    }
    out << PROMPT << std::flush;
    return again;
}

}  // namespace qeltra::gateway
