// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/uronode_request.h"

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

int answer_once(const RunSettings& settings, const Log& log, const std::string& call,
                const std::vector<std::string>& words, std::ostream& out) {
    const auto key = station_key(call);
    if (!key) {
        log.write("", refused_call_sign_line(call, ""));
        out << host_text(NOT_A_CALL_SIGN, ONCE_HOST) << std::flush;
        return 1;
    }
    const std::string line = joined_words(words.begin(), words.end());
    // The joining's blank after the last word is none the user typed.
    if (line.size() > MAX_LINE + (line.empty() ? 0 : 1)) {
        out << host_text(line_too_long(MAX_LINE), ONCE_HOST) << std::flush;
        return 1;
    }
    const UserLine request = read_user_line(line);
    if (request.kind == LineKind::Quit) {
        out << host_text(GOODBYE, ONCE_HOST) << std::flush;
        return 0;
    }
    StationAdmission admission(settings, log, *key, "");
    if (!admission.refusal().empty()) {
        out << host_text(admission.refusal(), ONCE_HOST) << std::flush;
        return 1;
    }
    // Nothing typed after the command is a bare BR: the menu.
    const std::vector<std::string> menu{std::string()};
    SessionRuns runs(settings, log, *key);
    const HostReply reply =
        answer_request(runs, request.kind == LineKind::Request ? request.words : menu, ONCE_HOST);
    admission.after_request();
    out << reply.text << std::flush;
    return reply.complete ? 0 : 1;
}

}  // namespace qeltra::gateway
