// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/reply_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"

namespace qeltra {
namespace {

struct LayoutCase {
    float value;
    const char* text;
};

// The number layout, including the awkward values: negative zero, the plain/exponent borders,
// the carry through 9999999, and the extremes of the float range.
TEST(RealText, LaysOutSevenSignificantDigits) {
    const LayoutCase cases[] = {
        {0.0F, " 0"},
        {-0.0F, " 0"},
        {-0.5F, "-.5"},
        {0.5F, " .5"},
        {0.05F, " .05"},
        {40.5F, " 40.5"},
        {-74.0F, "-74"},
        {5645.4F, " 5645.4"},
        {20015.0F, " 20015"},
        {90.0F, " 90"},
        {1234567.0F, " 1234567"},
        {12345678.0F, " 1.234568E+07"},
        {1000000.0F, " 1000000"},
        {10000000.0F, " 1E+07"},
        {0.1234567F, " .1234567"},
        {0.01234567F, " 1.234567E-02"},
        {1e-7F, " .0000001"},
        {1.2e-7F, " 1.2E-07"},
        {-0.11666667F, "-.1166667"},
        {3.4e38F, " 3.4E+38"},
        {9999999.0F, " 9999999"},
        {1.9999999F, " 2"},              // 1.99999988: the carry runs through six nines
        {99999995.0F, " 9.999999E+07"},  // 99999992 as a float
        {0.99999997F, " .9999999"},      // 0.99999994 as a float
        {21366.65F, " 21366.65"},        // 21366.650390625: the eighth digit decides
        {34384.7F, " 34384.7"},
        {std::numeric_limits<float>::max(), " 3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        {-1.5e-10F, "-1.5E-10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(real_text(c.value), c.text) << "value " << c.value;
    }
}

TEST(IntegerText, HasSignPositionAndNoTrailingBlank) {
    EXPECT_EQ(integer_text(53), " 53");
    EXPECT_EQ(integer_text(5), " 5");
    EXPECT_EQ(integer_text(0), " 0");
    EXPECT_EQ(integer_text(-32768), "-32768");
    EXPECT_EQ(integer_text(32767), " 32767");
}

class ReplyWriterTest : public ::testing::Test {
  protected:
    test::MemoryFileSystem files;
    ReplyWriter reply{files};

    std::string written() {
        reply.close_reply();
        return files.files.at("7.OUT");
    }
};

TEST_F(ReplyWriterTest, NumbersBringTheirOwnBlanks) {
    reply.open_reply("7.OUT");
    reply.write_text("From Latitude (");
    reply.write_real(40.5F);
    reply.write_text(") Longitude (");
    reply.write_real(-74.0F);
    reply.write_line(")");
    reply.write_integer(53);
    reply.end_line();
    EXPECT_EQ(written(), "From Latitude ( 40.5 ) Longitude (-74 )\r\n 53 \r\n");
}

TEST_F(ReplyWriterTest, ZoneSeparatorMovesToTheNextMultipleOf14) {
    const std::pair<int, int> cases[] = {{0, 14}, {13, 1}, {14, 14}, {36, 6}};
    for (const auto& [column, blanks] : cases) {
        reply.open_reply("7.OUT");
        reply.write_text(std::string(static_cast<std::size_t>(column), 'x'));
        reply.next_zone();
        EXPECT_EQ(reply.column(), column + blanks);
        EXPECT_EQ(written(), std::string(static_cast<std::size_t>(column), 'x') +
                                 std::string(static_cast<std::size_t>(blanks), ' '));
    }
}

TEST_F(ReplyWriterTest, TabToColumnEndsTheLineWhenPastIt) {
    reply.open_reply("7.OUT");
    reply.tab_to_column(10);
    reply.write_text("x");
    reply.write_text(std::string(11, 'y'));  // column 21
    reply.tab_to_column(10);
    reply.write_text("z");
    reply.tab_to_column(-3);  // counts as column 0: past it, so a new line
    reply.write_text("w");
    EXPECT_EQ(written(), "         x" + std::string(11, 'y') + "\r\n         z\r\nw");
}

TEST_F(ReplyWriterTest, ColumnCountsPrintableCharactersSinceTheLastCarriageReturn) {
    reply.open_reply("7.OUT");
    reply.write_text("abc\r\nde\tf\n");  // tab and line feed do not count
    EXPECT_EQ(reply.column(), 3);
    reply.write_text(std::string(300, 'x'));  // held in 8 bits
    EXPECT_EQ(reply.column(), (3 + 300) % 256);
}

TEST_F(ReplyWriterTest, OpeningEmptiesAReplyOfAnEarlierRun) {
    files.files["7.OUT"] = "old reply, longer than the new one\r\n";
    reply.open_reply("7.OUT");
    reply.write_line("new");
    EXPECT_EQ(written(), "new\r\n");
}

TEST_F(ReplyWriterTest, LinesWrittenBeforeAFailedWriteStayInTheFile) {
    reply.open_reply("7.OUT");
    reply.write_line("kept");
    reply.close_reply();
    reply.open_reply("8.OUT");
    files.inject_fault(test::FileOp::write, "8.OUT", 61);
    reply.write_line("lost");
    EXPECT_THROW(reply.close_reply(), RunError);
    EXPECT_EQ(files.files.at("7.OUT"), "kept\r\n");
    files.clear_faults();
    EXPECT_NO_THROW(reply.close_reply());  // the trap closes again: nothing is written twice
    EXPECT_EQ(files.files.at("8.OUT"), "");
}

}  // namespace
}  // namespace qeltra

namespace qeltra {
namespace {

// The memory file system hands the file over in pieces of 5 bytes, so these cases also put
// line ends across two reads.
TEST(CopyLines, EndsEveryLineWithCrLf) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"one", "one\r\n"},
        {"abcd\r\nef\r\n", "abcd\r\nef\r\n"},  // CR LF split across two reads
        {"abcd\rxy", "abcd\r\nxy\r\n"},        // a lone CR at the end of a read
        {"ab\ncd\ref\r\n\r\n", "ab\r\ncd\r\nef\r\n\r\n"},
        {"\n\n\r\r", "\r\n\r\n\r\n\r\n"},
        {"tab\there\x01\xff\r\n", "tab\there\x01\xff\r\n"},
    };
    for (const auto& [content, copied] : cases) {
        test::MemoryFileSystem files;
        files.files["QELTRA.REP"] = content;
        ReplyWriter reply(files);
        reply.open_reply("7.OUT");
        reply.copy_lines(*files.open_read("QELTRA.REP", SpecialFile::fails));
        EXPECT_EQ(reply.column(), 0);
        reply.close_reply();
        EXPECT_EQ(files.files.at("7.OUT"), copied) << content;
    }
    // A NUL byte is copied like any other.
    test::MemoryFileSystem files;
    files.files["QELTRA.REP"] = std::string("a\0b\nc", 5);
    ReplyWriter reply(files);
    reply.open_reply("7.OUT");
    reply.copy_lines(*files.open_read("QELTRA.REP", SpecialFile::fails));
    reply.close_reply();
    EXPECT_EQ(files.files.at("7.OUT"), std::string("a\0b\r\nc\r\n", 8));
}

// A compact reply drops the blanks that end a line, whatever pieces the line came in, and
// keeps every other byte: blanks inside a line, a line of blanks only (as an empty line), CR
// or LF alone, a last line without an end.
TEST(CompactReply, DropsOnlyTheBlanksThatEndALine) {
    struct Case {
        std::vector<std::string> pieces;
        std::string written;
    };
    const Case cases[] = {
        {{"a  b  \r\n"}, "a  b\r\n"},
        {{"a  ", "  ", "b ", "\r\n"}, "a    b\r\n"},
        {{"   \r\n", "x\r\n"}, "\r\nx\r\n"},
        {{"one \rtwo  \nthree   "}, "one\rtwo\nthree"},
        {{"  lead", "  \r", "\n"}, "  lead\r\n"},
        {{"no blanks\r\nat all\r\n", "still none"}, "no blanks\r\nat all\r\nstill none"},
    };
    for (const Case& one : cases) {
        test::MemoryFileSystem files;
        ReplyWriter reply(files);
        reply.open_reply("7.OUT", true);
        for (const std::string& piece : one.pieces) {
            reply.write_text(piece);
        }
        reply.close_reply();
        EXPECT_EQ(files.files.at("7.OUT"), one.written) << one.pieces.front();
    }
}

}  // namespace
}  // namespace qeltra
