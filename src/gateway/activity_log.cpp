// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/activity_log.h"

#include "gateway/log_text.h"

namespace qeltra::gateway {

std::string from_peer(const std::string& peer) {
    // The leading space belongs to the result, so callers append it without a separator and a line
    // with no known peer ends cleanly.
    return peer.empty() ? std::string() : " from " + peer;
}

std::string request_line(std::string_view verb, RequestOutcome outcome,
                         std::chrono::steady_clock::duration took, const std::string& peer) {
    // All three wordings end in "in ", ready for the seconds that follow.
    const std::string_view how = outcome == RequestOutcome::Ok       ? ": ok in "
                                 : outcome == RequestOutcome::Failed ? REQUEST_FAILED
                                                                     : REQUEST_NOT_SENT;
    return std::string(REQUEST) + shown_text(verb, SHOWN_VERB) + std::string(how) +
           shown_seconds(took) + " s" + from_peer(peer);
}

std::string refused_call_sign_line(std::string_view call, const std::string& peer) {
    // The count is of the whole call, not of the part shown: a call of 40 bytes is cut to
    // SHOWN_CALL_SIGN but still reads "(40 bytes)".
    return std::string(REFUSED_CALL_SIGN) + " " + shown_text(call, SHOWN_CALL_SIGN) + " (" +
           std::to_string(call.size()) + " bytes)" + from_peer(peer);
}

std::string refused_overlong_call_sign_line(std::size_t limit, const std::string& peer) {
    return std::string(REFUSED_CALL_SIGN) + ": a line over " + std::to_string(limit) + " bytes" +
           from_peer(peer);
}

}  // namespace qeltra::gateway
