// SPDX-License-Identifier: GPL-3.0-or-later
// The entry worksheet with the entry-checks setting: each refusal with its whole reply and
// the session file left as it was, and the entries that must still be taken.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program/in_memory_runs.h"

namespace qeltra {
namespace {

// Whole requests of the key 7 in memory, through the same steps as the program.
class EntryChecks : public ::testing::Test {
  protected:
    test::InMemoryRuns runs;
    test::MemoryFileSystem& files = runs.files;

    std::string reply(const std::string& request) {
        runs.set_settings("entry-checks = yes\r\n");
        return runs.reply(request);
    }
    // A session of that mode with those line entries, each taken.
    void session(const std::string& mode, const std::vector<std::string>& entries) {
        files.files.clear();
        reply(mode);
        for (const std::string& entry : entries) {
            EXPECT_NE(reply(entry).rfind("1. First", 0), std::string::npos) << entry;
        }
    }
    std::string session_file() {
        return files.files.count("7.ASK") ? files.files["7.ASK"] : "none";
    }
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, '\n');) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << text;
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct Refusal {
    const char* mode;
    std::string entry;
    const char* first_line;  // the second says "Enter it again as follows"
    const char* form;
};

TEST_F(EntryChecks, RefusedLinesLeaveTheSessionAsItWas) {
    const Refusal cases[] = {
        {"M", "3 95 0 0 N", "Line 3 not entered: latitude beyond 90 degrees",
         "BR 3 Deg Min Sec N/S"},
        {"M", "1 90 0 1 S", "Line 1 not entered: latitude beyond 90 degrees",
         "BR 1 Deg Min Sec N/S"},
        {"M", "2 180 0.5 0 W", "Line 2 not entered: longitude beyond 180 degrees",
         "BR 2 Deg Min Sec E/W"},
        {"M", "1 42 75 99 N", "Line 1 not entered: minutes must be less than 60",
         "BR 1 Deg Min Sec N/S"},
        {"M", "1 42 60 0 N", "Line 1 not entered: minutes must be less than 60",
         "BR 1 Deg Min Sec N/S"},
        {"M", "4 0 7 60 W", "Line 4 not entered: seconds must be less than 60",
         "BR 4 Deg Min Sec E/W"},
        // Seconds left out: the letter would land in the seconds column.
        {"M", "1 42 21 N", "Line 1 not entered: a word is missing", "BR 1 Deg Min Sec N/S"},
        {"M", "1 ABC DEF", "Line 1 not entered: a word is missing", "BR 1 Deg Min Sec N/S"},
        {"M", "1", "Line 1 not entered: a word is missing", "BR 1 Deg Min Sec N/S"},
        {"M", "2 71 3 32 X", "Line 2 not entered: the last word must be E or W",
         "BR 2 Deg Min Sec E/W"},
        {"M", "1 42 21 30 E", "Line 1 not entered: the last word must be N or S",
         "BR 1 Deg Min Sec N/S"},
        {"M", "3 51 30 0 SOUTH", "Line 3 not entered: the last word must be N or S",
         "BR 3 Deg Min Sec N/S"},
        {"M", "2 -71 3 32 W", "Line 2 not entered: minus sign not allowed, E or W gives the side",
         "BR 2 Deg Min Sec E/W"},
        {"M", "3 40 -30 0 S", "Line 3 not entered: minus sign not allowed, N or S gives the side",
         "BR 3 Deg Min Sec N/S"},
        {"M", "1 ABC 0 0 N", "Line 1 not entered: the degrees are not a number",
         "BR 1 Deg Min Sec N/S"},
        {"M", "1 42 21X 0 N", "Line 1 not entered: the minutes are not a number",
         "BR 1 Deg Min Sec N/S"},
        {"M", "1 42 21 1E1 N", "Line 1 not entered: the seconds are not a number",
         "BR 1 Deg Min Sec N/S"},
        {"M", "1 42 . 0 N", "Line 1 not entered: the minutes are not a number",
         "BR 1 Deg Min Sec N/S"},
        {"D", "1 ABC DEF", "Line 1 not entered: the latitude is not a number",
         "BR 1 Latitude Longitude"},
        {"D", "2 42 71W", "Line 2 not entered: the longitude is not a number",
         "BR 2 Latitude Longitude"},
        {"D", "1 42", "Line 1 not entered: a word is missing", "BR 1 Latitude Longitude"},
        {"D", "2 95 0", "Line 2 not entered: latitude beyond 90 degrees",
         "BR 2 Latitude Longitude"},
        {"D", "1 -90.01 0", "Line 1 not entered: latitude beyond 90 degrees",
         "BR 1 Latitude Longitude"},
        {"D", "1 0 -180.5", "Line 1 not entered: longitude beyond 180 degrees",
         "BR 1 Latitude Longitude"},
        // Too large for any number: beyond the limit, not a failure of the run.
        {"D", "1 0 1" + std::string(400, '0'), "Line 1 not entered: longitude beyond 180 degrees",
         "BR 1 Latitude Longitude"},
    };
    for (const auto& c : cases) {
        // Every line already holds an entry, so a change to any of them would show.
        if (std::string(c.mode) == "M") {
            session("M", {"1 40 30 0 N", "2 74 0 0 W", "3 51 30 0 N", "4 0 7 0 W"});
        } else {
            session("D", {"1 40.5 -74", "2 51.5 -0.1167"});
        }
        const std::string before = session_file();
        const std::vector<std::string> expected = {c.first_line, "Enter it again as follows",
                                                   c.form};
        EXPECT_EQ(lines_of(reply(c.entry)), expected) << c.entry;
        EXPECT_EQ(session_file(), before) << c.entry;
        for (const std::string& line : expected) {
            EXPECT_LE(line.size(), 79U) << line;
        }
    }
}

struct Confirmation {
    const char* mode;
    std::vector<std::string> entries;
    std::vector<std::string> reply;
};

TEST_F(EntryChecks, ConfirmationWithLinesStillEmptyNamesThemAndKeepsTheSession) {
    const Confirmation cases[] = {
        {"M",
         {"1 42 21 30 N", "3 51 30 0 N"},
         {"Lines 2 and 4 are still empty, enter them as follows", "BR 2 Deg Min Sec E/W",
          "BR 4 Deg Min Sec E/W", "Then enter:", "BR Y"}},
        {"M",
         {},
         {"Lines 1, 2, 3 and 4 are still empty, enter them as follows", "BR 1 Deg Min Sec N/S",
          "BR 2 Deg Min Sec E/W", "BR 3 Deg Min Sec N/S", "BR 4 Deg Min Sec E/W",
          "Then enter:", "BR Y"}},
        {"D",
         {"1 40.5 -74"},
         {"Line 2 is still empty, enter it as follows", "BR 2 Latitude Longitude",
          "Then enter:", "BR Y"}},
    };
    for (const auto& c : cases) {
        session(c.mode, c.entries);
        const std::string before = session_file();
        EXPECT_EQ(lines_of(reply("Y")), c.reply) << c.mode << " " << c.entries.size();
        EXPECT_EQ(session_file(), before);
    }
    // A line number with a fraction is not checked, and may leave a slot empty: here 1.5 puts
    // its words into slots 2, 2, 4 and 4, the last two empty. Line 1 is then still empty.
    session("M", {"1 40 30 0 N", "2 74 0 0 W", "3 51 30 0 N", "4 0 7 0 W"});
    EXPECT_EQ(reply("1.5 40 30").rfind("1. First", 0), 0U);
    EXPECT_EQ(lines_of(reply("Y")).front(), "Line 1 is still empty, enter it as follows");
}

TEST_F(EntryChecks, EntriesThatArePositionsAreTaken) {
    // Each is the last entry of a complete worksheet, so the reply asks for confirmation and
    // the session file holds its words.
    const struct {
        const char* mode;
        std::vector<std::string> before;
        const char* entry;
        const char* stored;  // the line's words in the session file, one per line
    } cases[] = {
        {"M", {"2 74 0 0 W", "3 51 30 0 N", "4 0 7 0 W"}, "1 0 0 0 S", "0\r\n0\r\n0\r\nS\r\n"},
        {"M",
         {"2 74 0 0 W", "3 51 30 0 N", "4 0 7 0 W"},
         "1 42 59.99 59.99 N",
         "42\r\n59.99\r\n59.99\r\nN\r\n"},
        {"M", {"2 74 0 0 W", "3 51 30 0 N", "4 0 7 0 W"}, "1 90 0 0 N", "90\r\n0\r\n0\r\nN\r\n"},
        {"M", {"1 40 30 0 N", "3 51 30 0 N", "4 0 7 0 W"}, "2 180 0 0 E", "180\r\n0\r\n0\r\nE\r\n"},
        {"M",
         {"1 40 30 0 N", "3 51 30 0 N", "4 0 7 0 W"},
         "2 +71 3.5 0 W",
         "+71\r\n3.5\r\n0\r\nW\r\n"},
        // A line entered again replaces its words.
        {"M",
         {"1 40 30 0 N", "2 74 0 0 W", "3 51 30 0 N", "4 0 7 0 W"},
         "1 41 0 0 N",
         "41\r\n0\r\n0\r\nN\r\n"},
        {"D", {"2 51.5 -0.1167"}, "1 -90 180", "-90\r\n180\r\n"},
        {"D", {"2 51.5 -0.1167"}, "1 .5 -179.", ".5\r\n-179.\r\n"},
        {"D", {"1 40.5 -74", "2 51.5 -0.1167"}, "2 -33.9 151.2", "-33.9\r\n151.2\r\n"},
    };
    for (const auto& c : cases) {
        session(c.mode, c.before);
        const std::string answer = reply(c.entry);
        EXPECT_NE(answer.find("\r\nIf all entries are correct enter:\r\nBR Y\r\n"),
                  std::string::npos)
            << c.entry << "\n"
            << answer;
        EXPECT_NE(session_file().find(c.stored), std::string::npos) << c.entry;
    }
    // And the confirmation answers.
    session("M", {"1 0 0 0 S", "2 74 0 0 W", "3 51 30 0 N", "4 0 7 0 W"});
    EXPECT_NE(reply("Y").find("\r\nShort Path:"), std::string::npos);
    EXPECT_EQ(session_file(), "none");
}

// BR L's words are checked as the line entries' are, one refusal line naming the word, then
// the trailer; a word that is a plain number answers as without the setting.
TEST_F(EntryChecks, PositionToLocatorRefusesAWordThatIsNoPlainNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"L 42 21,5 71 3,7", "Sorry, LatMin 21,5 is no plain number: type 21.5 instead"},
        {"L 42,0 21 71 3", "Sorry, LatDeg 42,0 is no plain number: type 42.0 instead"},
        {"L 42 21 -71,25 3", "Sorry, LonDeg -71,25 is no plain number: type -71.25 instead"},
        {"L 42 21.5 71 3,7", "Sorry, LonMin 3,7 is no plain number: type 3.7 instead"},
        {"L 42 21.5 71W 3.7",
         "Sorry, LonDeg 71W is no plain number: type digits, a point, a minus sign only"},
        {"L 42 21.5' 71 3.7",
         "Sorry, LatMin 21.5' is no plain number: type digits, a point, a minus sign only"},
        {"L 42 21.5 71 1E1",
         "Sorry, LonMin 1E1 is no plain number: type digits, a point, a minus sign only"},
        {"L 4,2,1 0 0 0",
         "Sorry, LatDeg 4,2,1 is no plain number: type digits, a point, a minus sign only"},
        {"L &H2A 0 0 0",
         "Sorry, LatDeg &H2A is no plain number: type digits, a point, a minus sign only"},
    };
    // The trailer, as after the refusal of a value past its limit.
    const std::vector<std::string> limits = lines_of(reply("L 95 0 0 0"));
    ASSERT_EQ(limits.at(0), "ENTRY INCORRECT.  MAXIMUM COORDINATES:");
    std::vector<std::string> trailer(limits.begin() + 4, limits.end());
    for (const auto& [request, line] : cases) {
        std::vector<std::string> expected = {line};
        expected.insert(expected.end(), trailer.begin(), trailer.end());
        EXPECT_EQ(lines_of(reply(request)), expected) << request;
    }
    // Plain numbers, signs and a fifth word are taken as without the setting.
    for (const char* request : {"L 42 21.5 71 3.7", "L -31 10.1 0 -10.1", "L +42 .5 71. 0 X"}) {
        const std::string checked = reply(request);
        runs.set_settings("");
        EXPECT_EQ(checked, runs.reply(request)) << request;
    }
}

}  // namespace
}  // namespace qeltra
