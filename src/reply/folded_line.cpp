// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/folded_line.h"

#include <algorithm>

namespace qeltra {

namespace {

// Where a line over the compact width is broken: the index of the blank that ends its first
// line, or the width itself when no blank will do.
std::size_t fold_point(std::string_view line) {
    // A blank at index COMPACT_LINE_WIDTH still leaves the first line within the width.
    const std::string_view head = line.substr(0, COMPACT_LINE_WIDTH + 1);
    std::size_t best = 0;
    for (const std::string_view mark : {"; ", ": "}) {
        const std::size_t at = head.rfind(mark);
        if (at != std::string_view::npos) {
            best = std::max(best, at + 1);
        }
    }
    if (best == 0) {
        const std::size_t blank = head.rfind(' ');
        best = blank == std::string_view::npos || blank == 0 ? COMPACT_LINE_WIDTH : blank;
    }
    return best;
}

}  // namespace

void write_folded_line(ReplyWriter& reply, std::string_view line) {
    if (reply.compact()) {
        while (line.size() > COMPACT_LINE_WIDTH) {
            const std::size_t at = fold_point(line);
            reply.write_line(line.substr(0, at));
            line.remove_prefix(line[at] == ' ' ? at + 1 : at);
        }
    }
    reply.write_line(line);
}

}  // namespace qeltra
