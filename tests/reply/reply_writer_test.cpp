// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/reply_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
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

// In a compact reply the blank behind a number is dropped where the line ends after it, kept
// where the line goes on, and counted for the column either way.
TEST_F(ReplyWriterTest, ACompactReplyKeepsTheBlankBehindANumberOnlyInsideALine) {
    reply.open_reply("7.OUT", true);
    reply.write_real(40.5F);
    reply.end_line();
    reply.write_integer(-7);
    EXPECT_EQ(reply.column(), 3);
    reply.write_text("(");
    reply.write_integer(53);
    reply.write_text("  \r\n");
    reply.write_real(1.5F);
    reply.write_line("");
    reply.write_integer(2);
    EXPECT_EQ(written(), " 40.5\r\n-7 ( 53\r\n 1.5\r\n 2");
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

// A text file handed over in pieces of one size, as a file read through buffers of that size.
class PiecesInput final : public InputFile {
  public:
    PiecesInput(std::string_view content, std::size_t piece) : content_(content), piece_(piece) {}
    bool read_line(std::string& /*line*/) override { return false; }
    std::string_view read_bytes() override {
        const std::string_view piece = content_.substr(0, piece_);
        content_.remove_prefix(piece.size());
        return piece;
    }
    std::uint64_t size() override { return content_.size(); }
    std::size_t read_at(std::uint64_t /*offset*/, char* /*into*/, std::size_t /*size*/) override {
        return 0;
    }

  private:
    std::string_view content_;
    std::size_t piece_;
};

// What copy_lines makes of a file, worked out one line at a time: each line, ended by CR LF, a
// lone CR, a lone LF or the end of the file, with CR LF, and in a compact reply without the
// blanks that end it.
std::string copied_line_by_line(std::string_view content, bool compact) {
    std::string copied;
    while (!content.empty()) {
        const std::size_t end = std::min(content.find_first_of("\r\n"), content.size());
        std::string_view line = content.substr(0, end);
        while (compact && !line.empty() && line.back() == ' ') {
            line.remove_suffix(1);
        }
        copied.append(line).append("\r\n");
        const bool crlf = content.substr(end, 2) == "\r\n";
        content.remove_prefix(std::min(content.size(), end + (crlf ? 2 : 1)));
    }
    return copied;
}

// What write_text makes of a text in a compact reply, worked out one byte at a time: a blank
// is kept only when a byte other than a blank, a CR or a LF comes after it and its blanks.
std::string written_byte_by_byte(std::string_view text) {
    std::string written;
    std::size_t blanks = 0;
    for (const char c : text) {
        if (c == ' ') {
            ++blanks;
            continue;
        }
        if (c != '\r' && c != '\n') {
            written.append(blanks, ' ');
        }
        blanks = 0;
        written += c;
    }
    return written;
}

// A help file with some of everything: lines of every length up to a few words with 0 to 40
// blanks at the end (past one word of eight and past the 32 blanks held back in one step),
// lines of blanks only, tabs and 8-bit and zero bytes next to blanks, each kind of line end,
// runs of empty lines, and one line longer than the reply's buffer; and no end to the last.
std::string varied_help_file() {
    const std::string_view ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
    const std::string_view words[] = {"Help", "\t", "\xA0", "\xFF", std::string_view("\0", 1),
                                      "BR H", "a",  "x\t"};
    std::minstd_rand random(7);
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random()) % count; };
    std::string file;
    for (int line = 0; line < 3000; ++line) {
        for (std::size_t word = pick(12); word > 0; --word) {
            file += words[pick(std::size(words))];
            file.append(pick(4) == 0 ? pick(20) : 0, ' ');
        }
        file.append(pick(3) == 0 ? 0 : pick(41), ' ');
        file += ends[pick(std::size(ends))];
        if (line == 1000) {
            file += std::string(100'000, 'L') + std::string(70'000, ' ') + "\r\n";
        }
    }
    return file + "last line   ";
}

// Compact or not, in pieces of any size (each line end and run of blanks falling across two of
// them somewhere), copy_lines gives what the line-by-line working-out gives.
TEST(CompactReply, CopiesAVariedHelpFileAsLineByLine) {
    const std::string file = varied_help_file();
    const std::size_t pieces[] = {1, 2, 7, 8, 9, 63, 4096, 1 << 16, 1 << 20};
    for (const bool compact : {false, true}) {
        const std::string expected = copied_line_by_line(file, compact);
        for (const std::size_t piece : pieces) {
            test::MemoryFileSystem files;
            ReplyWriter reply(files);
            reply.open_reply("7.OUT", compact);
            PiecesInput input(file, piece);
            reply.copy_lines(input);
            reply.close_reply();
            EXPECT_EQ(files.files.at("7.OUT"), expected)
                << "compact " << compact << ", pieces of " << piece;
        }
    }
}

// The same text written in pieces with write_text gives in a compact reply what the
// byte-by-byte working-out gives: there is no line end to change, only blanks to drop.
TEST(CompactReply, WritesAVariedTextAsByteByByte) {
    const std::string text = varied_help_file();
    const std::string expected = written_byte_by_byte(text);
    const std::size_t pieces[] = {1, 3, 8, 17, 1000, 1 << 20};
    for (const std::size_t piece : pieces) {
        test::MemoryFileSystem files;
        ReplyWriter reply(files);
        reply.open_reply("7.OUT", true);
        for (std::size_t at = 0; at < text.size(); at += piece) {
            reply.write_text(std::string_view(text).substr(at, piece));
        }
        reply.close_reply();
        EXPECT_EQ(files.files.at("7.OUT"), expected) << "pieces of " << piece;
    }
}

// Blanks written before a help file wait for its first line, as for any other text.
TEST(CompactReply, BlanksBeforeAHelpFileWaitForItsFirstLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"  cd\r\n", "ab    cd\r\n"},
        {"\r\nx", "ab\r\nx\r\n"},
        {"   \ny", "ab\r\ny\r\n"},
        {"   ", "ab\r\n"},
        {"", "ab"},
    };
    for (const auto& [content, copied] : cases) {
        test::MemoryFileSystem files;
        files.files["QELTRA.REP"] = content;
        ReplyWriter reply(files);
        reply.open_reply("7.OUT", true);
        reply.write_text("ab  ");
        reply.copy_lines(*files.open_read("QELTRA.REP", SpecialFile::fails));
        reply.close_reply();
        EXPECT_EQ(files.files.at("7.OUT"), copied) << content;
    }
}

}  // namespace
}  // namespace qeltra
