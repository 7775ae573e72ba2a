// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/worksheet.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fixed_clock.h"
#include "platform/memory_file_system.h"
#include "platform/recording_console.h"
#include "run/invocation.h"

namespace qeltra {
namespace {

// The lines of a text whose lines all end with CR LF.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Slots as the session file stores them: the given slot numbers hold words, every other one
// of the mode's slots is empty.
std::vector<std::string> slots(const EntryMode& mode, const std::map<int, std::string>& filled) {
    std::vector<std::string> words(mode.slot_count());
    for (const auto& [slot, word] : filled) {
        words.at(static_cast<std::size_t>(slot) - 1) = word;
    }
    return words;
}

class WorksheetEntry : public ::testing::Test {
  protected:
    test::MemoryFileSystem files;
    test::RecordingConsole console;
    test::FixedClock clock;

    // One line entry on the session file `session`; the run's verb is only the command's
    // text, the line number is given as the dispatcher computes it. The run ends as every run
    // does, closing the reply.
    void enter(const std::string& session, const std::string& command, Real line_number) {
        files.files["7.ASK"] = session;
        qeltra::Run run(files, console, clock);
        ASSERT_TRUE(parse_invocation(command, run.invocation));
        enter_line(run, line_number);
        end_run(run);
    }
    // The stored words: the session file's lines after its three header lines.
    std::vector<std::string> stored_words() {
        const std::vector<std::string> lines = lines_of(files.files.at("7.ASK"));
        EXPECT_GE(lines.size(), 3U);
        return lines.size() < 3 ? lines : std::vector<std::string>(lines.begin() + 3, lines.end());
    }
};

struct SlotCase {
    const EntryMode* mode;
    Real line_number;
    std::map<int, std::string> filled;  // of the words A B C D
};

TEST_F(WorksheetEntry, WordsGoToTheSlotsOfTheLineRoundedHalfToEven) {
    const SlotCase cases[] = {
        {&DMS_MODE, 1, {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}}},
        {&DMS_MODE, 2, {{5, "A"}, {6, "B"}, {7, "C"}, {8, "D"}}},
        {&DMS_MODE, 4, {{13, "A"}, {14, "B"}, {15, "C"}, {16, "D"}}},
        // Slots 1.5, 2.5, 3.5 and 4.5 round to 2, 2, 4 and 4: the later word of each pair stays.
        {&DMS_MODE, 1.5F, {{2, "B"}, {4, "D"}}},
        {&DMS_MODE, 2.5F, {{2, "A"}, {4, "C"}, {6, "D"}}},
        // A fraction takes the line number as the first slot, not the line's own first slot.
        {&DMS_MODE, 3.75F, {{4, "A"}, {5, "B"}, {6, "C"}, {7, "D"}}},
        {&DMS_MODE, 1.25F, {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}}},
        // Slot 0.5 rounds to 0 and 0.25 too: that word is dropped.
        {&DMS_MODE, 0.5F, {{2, "C"}, {4, "D"}}},
        {&DMS_MODE, 0.25F, {{1, "B"}, {2, "C"}, {3, "D"}}},
        {&DECIMAL_MODE, 1, {{1, "A"}, {2, "B"}}},
        {&DECIMAL_MODE, 2, {{3, "A"}, {4, "B"}}},
        {&DECIMAL_MODE, 1.5F, {{2, "B"}}},
        {&DECIMAL_MODE, 1.75F, {{2, "A"}, {3, "B"}}},
        {&DECIMAL_MODE, 0.5F, {{2, "B"}}},
    };
    for (const auto& c : cases) {
        const std::string session = "7\r\nU\r\n" + std::string(c.mode->name) + "\r\n";
        enter(session, "@7 [U] *1 A B C D", c.line_number);
        EXPECT_EQ(stored_words(), slots(*c.mode, c.filled))
            << "mode " << c.mode->name << " line " << c.line_number;
    }
}

TEST_F(WorksheetEntry, LineNumberWithAFractionGetsNoPrompt) {
    enter("7\r\nU\r\nM\r\n", "@7 [U] *1.5 A B C D", 1.5F);
    const std::vector<std::string> reply = lines_of(files.files.at("7.OUT"));
    ASSERT_EQ(reply.size(), 13U);  // the 11 worksheet lines, the line end after it, one empty
    EXPECT_EQ(reply[11], "");
    EXPECT_EQ(reply[12], "");
}

// Just past the last line, a fraction is out of range too: two lines, the file unchanged.
TEST_F(WorksheetEntry, LineNumberPastTheLastLineIsRefused) {
    const std::pair<std::string, Real> cases[] = {
        {"7\r\nU\r\nM\r\n1\r\n", 4.001F}, {"7\r\nU\r\nM\r\n", 5}, {"7\r\nU\r\nD\r\n", 2.001F}};
    for (const auto& [session, line_number] : cases) {
        enter(session, "@7 [U] *5 A B C D", line_number);
        EXPECT_EQ(
            files.files.at("7.OUT"),
            "Line number out of range, try again or\r\nEnter BR ?                    for HELP\r\n")
            << line_number;
        EXPECT_EQ(files.files.at("7.ASK"), session);
    }
}

TEST_F(WorksheetEntry, LongWordIsStoredCutUntilComplete) {
    const std::string twelve = "ABCDEFGHIJKL";
    // Mode M, line 1 of an empty session: incomplete, so the word is stored as shown.
    enter("7\r\nU\r\nM\r\n", "@7 [U] *1 " + twelve + " 30 0 N", 1);
    EXPECT_EQ(stored_words(), slots(DMS_MODE, {{1, "ABCDEFGH"}, {2, "30"}, {3, "0"}, {4, "N"}}));

    // The entry that completes the worksheet stores every word whole, the earlier ones too.
    std::string three_lines = "7\r\nU\r\nM\r\n" + twelve + "\r\n30\r\n0\r\nN\r\n";
    for (int k = 0; k < 2; ++k) {
        three_lines += "1\r\n2\r\n3\r\nE\r\n";
    }
    enter(three_lines, "@7 [U] *4 0 7 " + twelve + " W", 4);
    std::vector<std::string> expected = {twelve, "30", "0", "N"};
    for (int k = 0; k < 2; ++k) {
        expected.insert(expected.end(), {"1", "2", "3", "E"});
    }
    expected.insert(expected.end(), {"0", "7", twelve, "W"});
    EXPECT_EQ(stored_words(), expected);

    // Mode D cuts at 25 characters.
    const std::string thirty = "123456789012345678901234567890";
    enter("7\r\nU\r\nD\r\n", "@7 [U] *2 " + thirty + " 5", 2);
    EXPECT_EQ(stored_words(), slots(DECIMAL_MODE, {{3, thirty.substr(0, 25)}, {4, "5"}}));
}

SessionRecord record_of(const EntryMode& mode, std::vector<std::string> words) {
    return SessionRecord{"7", "U", mode, std::move(words)};
}

const std::string DMS_INDENT(37, ' ');
const std::string DECIMAL_INDENT(30, ' ');

TEST(WorksheetText, ModeMHasFourBlocksOfFixedColumns) {
    const SessionRecord record =
        record_of(DMS_MODE, {"40", "30", "0", "N", "74", "0", "0", "W", "51", "30", "0", "N", "0",
                             "7", "0123456789AB", "W"});
    const std::string expected =
        "1. First Location's  Latitude  - degrees  minutes  seconds  N/S\r\n" + DMS_INDENT +
        "40      30      0       N       \r\n\r\n"
        "2. First Location's  Longitude - degrees  minutes  seconds  E/W\r\n" +
        DMS_INDENT +
        "74      0       0       W       \r\n\r\n"
        "3. Second Location's Latitude  - degrees  minutes  seconds  N/S\r\n" +
        DMS_INDENT +
        "51      30      0       N       \r\n\r\n"
        "4. Second Location's Longitude - degrees  minutes  seconds  E/W\r\n" +
        DMS_INDENT + "0       7       01234567W       \r\n";
    EXPECT_EQ(worksheet_text(record), expected);
    EXPECT_EQ(record.words[14], "0123456789AB");  // the record keeps its words
}

TEST(WorksheetText, ModeDHasTwoBlocksOfFixedColumns) {
    const SessionRecord record =
        record_of(DECIMAL_MODE, {"40.5", "74.25", "", "0.1167890123456789012345678901"});
    const std::string expected =
        "1. First Location's   Decimal degree latitude - Decimal degree longitude\r\n" +
        DECIMAL_INDENT +
        "40.5                     74.25                    \r\n\r\n"
        "2. Second Location's  Decimal degree latitude - Decimal degree longitude\r\n" +
        DECIMAL_INDENT + "                         0.11678901234567890123456\r\n";
    EXPECT_EQ(worksheet_text(record), expected);
}

// Every line has the same length whatever the words: cut, filled, empty or exactly as wide as
// the column.
TEST(WorksheetText, LinesKeepTheirLengthsWhateverTheWords) {
    const std::vector<std::size_t> dms_lengths = {63, 69, 0, 63, 69, 0, 63, 69, 0, 63, 69};
    const std::vector<std::size_t> decimal_lengths = {72, 80, 0, 72, 80};
    const struct {
        const EntryMode* mode;
        std::string word;
    } cases[] = {
        {&DMS_MODE, ""},
        {&DMS_MODE, "1"},
        {&DMS_MODE, "12345678"},
        {&DMS_MODE, "123456789"},
        {&DECIMAL_MODE, ""},
        {&DECIMAL_MODE, "-0.5"},
        {&DECIMAL_MODE, std::string(25, '9')},
        {&DECIMAL_MODE, std::string(26, '9')},
    };
    for (const auto& c : cases) {
        const SessionRecord record =
            record_of(*c.mode, std::vector<std::string>(c.mode->slot_count(), c.word));
        const std::string text = worksheet_text(record);
        const bool dms = c.mode == &DMS_MODE;
        EXPECT_EQ(text.size(), dms ? 550U : 314U) << c.mode->name << " '" << c.word << "'";
        std::vector<std::size_t> lengths;
        for (const std::string& line : lines_of(text)) {
            lengths.push_back(line.size());
        }
        EXPECT_EQ(lengths, dms ? dms_lengths : decimal_lengths)
            << c.mode->name << " '" << c.word << "'";
    }
}

}  // namespace
}  // namespace qeltra
