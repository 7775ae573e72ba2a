// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qeltra {
namespace {

using namespace std::string_literals;

// The lines of a text handed over in pieces of `piece_size` bytes, split as the file readers
// split them; a last line without an end is a line too.
std::vector<std::string> lines_in_pieces(std::string_view text, std::size_t piece_size) {
    LineEnds line_ends;
    std::vector<std::string> lines;
    std::string line;
    bool line_open = false;
    for (std::size_t start = 0; start < text.size(); start += piece_size) {
        const std::string_view piece = line_ends.start_piece(text.substr(start, piece_size));
        std::size_t at = 0;
        while (at < piece.size()) {
            const LineEnds::End end = line_ends.find(piece, at);
            line.append(piece.substr(at, end.at - at));
            line_open = true;
            if (end.at == piece.size()) {
                break;
            }
            lines.push_back(line);
            line.clear();
            line_open = false;
            at = end.next;
        }
    }
    if (line_open) {
        lines.push_back(line);
    }
    return lines;
}

struct LinesCase {
    std::string text;
    std::vector<std::string> lines;
};

TEST(LineEnds, SplitTheSameWhereverThePiecesAreCut) {
    const LinesCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"\r\n", {""}},
        {"\r\r\n\n", {"", "", ""}},    // CR, CR LF, LF
        {"\n\r", {"", ""}},            // LF CR is two ends
        {"a\r\r", {"a", ""}},          // two lone CRs, the last one at the end
        {"x\0y\r\n"s, {"x\0y"s}},      // a zero byte is an ordinary byte
        {"\t \x7f\r\n", {"\t \x7f"}},  // and so are the other controls
    };
    for (const auto& c : cases) {
        for (std::size_t piece_size = 1; piece_size <= c.text.size() + 1; ++piece_size) {
            EXPECT_EQ(lines_in_pieces(c.text, piece_size), c.lines)
                << ::testing::PrintToString(c.text) << " in pieces of " << piece_size;
        }
    }
}

TEST(LineEnds, FindGivesWhereTheEndStartsAndWhatFollowsIt) {
    LineEnds line_ends;
    const std::string_view text = "ab\r\ncd\ne\rf";
    EXPECT_EQ(line_ends.find(text, 0).at, 2U);
    EXPECT_EQ(line_ends.find(text, 0).next, 4U);
    EXPECT_TRUE(line_ends.find(text, 0).is_crlf());
    EXPECT_EQ(line_ends.find(text, 4).at, 6U);
    EXPECT_EQ(line_ends.find(text, 4).next, 7U);
    EXPECT_FALSE(line_ends.find(text, 4).is_crlf());
    EXPECT_EQ(line_ends.find(text, 7).next, 9U);
    EXPECT_EQ(line_ends.find(text, 9).at, text.size());
    EXPECT_EQ(line_ends.find(text, 9).next, text.size());
    EXPECT_EQ(line_ends.find(text, text.size()).at, text.size());
}

TEST(LineEnds, OnlyACrEndingAPieceJoinsALfOpeningTheNext) {
    LineEnds line_ends;
    EXPECT_EQ(line_ends.start_piece("\nx"), "\nx");  // no CR before it: an empty line
    EXPECT_EQ(line_ends.find("a\r", 0).next, 2U);
    EXPECT_EQ(line_ends.start_piece("\nb"), "b");
    EXPECT_EQ(line_ends.start_piece("\nc"), "\nc");  // the CR was taken care of once
    EXPECT_EQ(line_ends.find("a\rb", 0).next, 2U);   // a CR inside the piece is complete
    EXPECT_EQ(line_ends.start_piece("\nd"), "\nd");
}

}  // namespace
}  // namespace qeltra
