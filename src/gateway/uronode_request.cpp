// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/uronode_request.h"

#include <string_view>

#include "gateway/activity_log.h"
#include "gateway/call_sign.h"
#include "gateway/host_profile.h"
#include "gateway/host_text.h"
#include "gateway/messages.h"
#include "gateway/options.h"

namespace qeltra::gateway {

// Answers one request from the call sign to the exit status. The first overload only makes a
// QeltraRunner for the second, which checks the call sign, asks the runner to admit the station
// and hands the line to Requests; a refusal on the way is written to `out` and ends with 1.
int answer_once(const RunSettings& settings, const Log& log, const std::string& call,
                const std::vector<std::string>& words, std::ostream& out) {
    QeltraRunner runner(settings);
    return answer_once(runner, log, call, words, out);
}

int answer_once(Runner& runner, const Log& log, const std::string& call,
                const std::vector<std::string>& words, std::ostream& out) {
    const auto key = station_key(call);
    if (!key) {
        runner.log_refusal(log, RefusalKind::call_sign, "", refused_call_sign_line(call, ""));
        out << host_text(NOT_A_CALL_SIGN, ONCE_HOST) << std::flush;
        return 1;
    }
    const std::string line = line_of_words(words.begin(), words.end());
    // A line over MAX_LINE or a quitting word goes to take_line without asking admit; a blank line
    // is still put to it. The length is tested first, so an overlong line is not split into words
    // here.
    if (line.size() <= MAX_LINE && read_user_line(line).kind != LineKind::Quit) {
        if (const std::string refusal = runner.admit(log, *key, ""); !refusal.empty()) {
            out << host_text(refusal, ONCE_HOST) << std::flush;
            return 1;
        }
    }
    Requests requests(runner, log, ONCE_HOST, Dialogue::Single, *key);
    const LineOutcome outcome = requests.take_line(line, false, [&out](std::string_view text) {
        // The stream's state after the flush is the result, so a failed write reaches take_line as
        // false.
        return static_cast<bool>(out << text << std::flush);
    });
    return outcome.ok ? 0 : 1;
}

}  // namespace qeltra::gateway
