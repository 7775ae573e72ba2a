// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/host_text.h"

namespace qeltra::gateway {

// Copies the text line by line into a new string, swapping line ends and doubling dollars as the
// host's profile says; empty text gives an empty result, without a line end.
std::string host_text(std::string_view text, const HostProfile& host) {
    constexpr std::string_view CR_LF = "\r\n";
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    while (!text.empty()) {
        const auto end = text.find(CR_LF);
        const std::string_view line = text.substr(0, end);
        for (const char c : line) {
            if (c == '$' && host.escape_dollar) {
                out += '$';
            }
            out += c;
        }
        out += host.line_end;
        // Without a CR LF left the rest is used up, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + CR_LF.size());
    }
    return out;
}

}  // namespace qeltra::gateway
