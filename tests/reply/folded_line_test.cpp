// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/folded_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_file_system.h"

namespace qeltra {
namespace {

std::string written(const std::string& line, bool compact) {
    test::MemoryFileSystem files;
    ReplyWriter reply(files);
    reply.open_reply("7.OUT", compact);
    write_folded_line(reply, line);
    reply.close_reply();
    return files.files["7.OUT"];
}

struct FoldCase {
    std::string line;
    std::string compact;  // the lines of a compact reply, CR LF after each
};

// A compact reply breaks a line over 79 columns after its last "; " or ": " within them, else
// at its last blank within them, else at column 79; a reply of the established layout keeps
// the line whole.
TEST(FoldedLine, ACompactReplyBreaksALineOverSeventyNineColumns) {
    const std::string sorry = "Sorry, ABCDEFGHIJKLMNOPQRST... has 300 characters;";
    const std::string allowed = "a locator has 2, 4, 6, 8 or 10";
    const std::string words_79 = std::string(39, 'A') + ' ' + std::string(39, 'B');
    const std::string word_80(80, 'C');
    const FoldCase cases[] = {
        {"", "\r\n"},
        {"Sorry, JO5 has 3 characters; a locator has 2, 4, 6, 8 or 10",
         "Sorry, JO5 has 3 characters; a locator has 2, 4, 6, 8 or 10\r\n"},
        {words_79, words_79 + "\r\n"},
        {sorry + " " + allowed, sorry + "\r\n" + allowed + "\r\n"},
        // The later of "; " and ": " that fits.
        {"Sorry, LatMin ABCDEFGHIJKLMNOPQRST... is no plain number: type digits, a point, a "
         "minus sign only",
         "Sorry, LatMin ABCDEFGHIJKLMNOPQRST... is no plain number:\r\n"
         "type digits, a point, a minus sign only\r\n"},
        {"A: " + std::string(40, 'B') + "; " + std::string(40, 'C'),
         "A: " + std::string(40, 'B') + ";\r\n" + std::string(40, 'C') + "\r\n"},
        // A "; " past column 79 is no place to break: the last blank within it is.
        {std::string(70, 'A') + " B " + std::string(10, 'C') + "; D",
         std::string(70, 'A') + " B\r\n" + std::string(10, 'C') + "; D\r\n"},
        // A blank right after column 79 leaves a first line of 79.
        {std::string(79, 'A') + " B", std::string(79, 'A') + "\r\nB\r\n"},
        {word_80, std::string(79, 'C') + "\r\nC\r\n"},
        {std::string(200, 'D'), std::string(79, 'D') + "\r\n" + std::string(79, 'D') + "\r\n" +
                                    std::string(42, 'D') + "\r\n"},
    };
    for (const FoldCase& c : cases) {
        EXPECT_EQ(written(c.line, true), c.compact) << c.line;
        EXPECT_EQ(written(c.line, false), c.line + "\r\n") << c.line;
    }
}

}  // namespace
}  // namespace qeltra
