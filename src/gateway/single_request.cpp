/*
 * Answers hosts that hand over one request per call. Both entry points turn the call sign into a
 * station key first, join the words to one line, let read_user_line sort it and pass a real
 * request to answer_request. answer_once ends in an exit status, while fbb_step tells its caller
 * whether the session goes on and at which level. Nothing is kept here between calls: the level in
 * the arguments is what tells a new session from a running one.
 */
#include "gateway/single_request.h"

#include <charconv>

#include "gateway/call_sign.h"
#include "gateway/host_profile.h"
#include "gateway/host_text.h"
#include "gateway/messages.h"
#include "gateway/options.h"
#include "gateway/session.h"
#include "gateway/user_line.h"

namespace qeltra::gateway {

namespace {

// FBB counts levels up to 99; from there the gateway keeps the level where it is.
constexpr int LAST_FBB_LEVEL = 99;

// Puts a blank after each word, the last one too: "R" and "5" give "R 5 ". fbb_step looks for its
// CR just before that closing blank.
std::string joined(std::vector<std::string>::const_iterator begin,
                   std::vector<std::string>::const_iterator end) {
    std::string line;
    for (auto word = begin; word != end; ++word) {
        line += *word;
        line += ' ';
    }
    return line;
}

}  // namespace

int answer_once(const RunSettings& settings, const Log& log, const std::string& call,
                const std::vector<std::string>& words, std::ostream& out) {
    const auto key = station_key(call);
    if (!key) {
        log.write("", "refused a call sign of " + std::to_string(call.size()) + " characters");
        out << host_text(NOT_A_CALL_SIGN, ONCE_HOST) << std::flush;
        return 1;
    }
    const std::string line = joined(words.begin(), words.end());
    if (line.size() > MAX_LINE) {
        out << host_text(line_too_long(MAX_LINE), ONCE_HOST) << std::flush;
        return 1;
    }
    const UserLine request = read_user_line(line);
    if (request.kind == LineKind::Quit) {
        out << host_text(GOODBYE, ONCE_HOST) << std::flush;
        return 0;
    }
    // Nothing typed after the command is a bare BR: the menu.
    const std::vector<std::string> menu{std::string()};
    const HostReply reply = answer_request(
        settings, log, *key, request.kind == LineKind::Request ? request.words : menu, ONCE_HOST);
    out << reply.text << std::flush;
    return reply.complete ? 0 : 1;
}

// `args` must hold at least four entries: the call sign, the level, two that are not read here,
// then the user's words, if any.
FbbNext fbb_step(const RunSettings& settings, const Log& log, const std::vector<std::string>& args,
                 std::ostream& out) {
    const auto key = station_key(args[0]);
    if (!key) {
        log.write("", "refused a call sign of " + std::to_string(args[0].size()) + " characters");
        out << host_text(NOT_A_CALL_SIGN, FBB_HOST) << std::flush;
        return FbbNext::BackToBbs;
    }
    int level = 0;
    const std::string_view level_text = args[1];
    // Text that is no number, or one too large for an int, leaves `level` at 0, so the call gets
    // the banner.
    std::from_chars(level_text.data(), level_text.data() + level_text.size(), level);
    // Level 98 still returns CallAgain, 99 returns CallAgainSameLevel.
    const FbbNext again =
        level >= LAST_FBB_LEVEL ? FbbNext::CallAgainSameLevel : FbbNext::CallAgain;
    if (level <= 0) {
        out << host_text(BANNER, FBB_HOST) << PROMPT << std::flush;
        return again;
    }
    std::string line = joined(args.begin() + 4, args.end());
    // xfbbd leaves the CR that ended the user's line on the last word; without this, BYE would
    // be a request and the user could not leave the session.
    if (line.ends_with("\r ")) {
        // "BYE\r " is five characters: the one at index 3 goes and "BYE " is left.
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
    // Not flushed here, as both ways out below flush. The prompt follows only when the session
    // goes on.
    out << answer_request(settings, log, *key, request.words, FBB_HOST).text;
    if (request.ends_session) {
        out << host_text(GOODBYE, FBB_HOST) << std::flush;
        return FbbNext::BackToBbs;
    }
    out << PROMPT << std::flush;
    return again;
}

}  // namespace qeltra::gateway
