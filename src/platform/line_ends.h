// SPDX-License-Identifier: GPL-3.0-or-later
// LineEnds: where the lines of a text file end. CR LF, a lone LF or a lone CR ends a line;
// every other byte, zero bytes included, belongs to the line.
//
// Files are read in pieces, and a CR LF may be cut between two of them. A LineEnds remembers a
// CR that ended a piece, so that a LF opening the next piece is taken as the rest of that line
// end, not as an empty line.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace qeltra {

class LineEnds {
  public:
    // One line end in a piece: its first byte and the first byte after it. In a piece without
    // a line end from where the search started, both are the size of the piece.
    struct End {
        std::size_t at;
        std::size_t next;
        [[nodiscard]] bool is_crlf() const { return next - at == 2; }
    };

    // What of a new piece is left to split, as a view into it: all of it, or all but a first LF
    // that completes a CR at the end of the piece before.
    [[nodiscard]] std::string_view start_piece(std::string_view piece) {
        if (cr_ended_piece_ && !piece.empty() && piece.front() == '\n') {
            piece.remove_prefix(1);
        }
        cr_ended_piece_ = false;
        return piece;
    }

    // The first line end in piece at or after from. A CR that is the piece's last byte is
    // taken as a line end of one byte, and a LF that opens the next piece is dropped by
    // start_piece.
    [[nodiscard]] End find(std::string_view piece, std::size_t from) {
        const std::size_t at = first_cr_or_lf(piece, from);
        if (at == piece.size()) {
            return {at, at};
        }
        if (piece[at] == '\r') {
            if (at + 1 == piece.size()) {
                cr_ended_piece_ = true;
            } else if (piece[at + 1] == '\n') {
                return {at, at + 2};
            }
        }
        return {at, at + 1};
    }

  private:
    // The first CR or LF at or after from, or the size of the text. memchr is far faster than a
    // loop over the bytes.
    static std::size_t first_cr_or_lf(std::string_view text, std::size_t from) {
        if (from == text.size()) {
            return from;  // memchr must not get the null data an empty view may have
        }
        const char* const begin = text.data() + from;
        const std::size_t size = text.size() - from;
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', size));
        const std::size_t before_lf = lf == nullptr ? size : static_cast<std::size_t>(lf - begin);
        const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', before_lf));
        return from + (cr == nullptr ? before_lf : static_cast<std::size_t>(cr - begin));
    }

    bool cr_ended_piece_ = false;
};

}  // namespace qeltra
