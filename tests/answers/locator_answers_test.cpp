// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/locator_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "build_settings.h"
#include "platform/memory_file_system.h"
#include "program/replies_afresh.h"
#include "reply/trailer_text.h"

namespace qeltra {
namespace {

// Checks conversions between positions and Maidenhead grid locators by comparing replies as text,
// line ends included. The first tests call the two writer functions directly; each call writes
// 7.OUT in an in-memory file system and the test reads it back. The later ones send whole BR C and
// BR L requests under different settings, several times taking the reply without settings as the
// reference. Longitudes are entered with west positive, and a locator is answered with the centre
// of its cell.
class LocatorAnswersTest : public ::testing::Test {
  protected:
    test::MemoryFileSystem files;
    ReplyWriter reply{files};

    // North and west are positive. Tests call this repeatedly and compare the whole file, so
    // open_reply has to start 7.OUT anew each time.
    std::string encode(Real lat_deg, Real lat_min, Real lon_deg, Real lon_min) {
        reply.open_reply("7.OUT");
        write_position_to_locator(reply, lat_deg, lat_min, lon_deg, lon_min);
        reply.close_reply();
        return files.files.at("7.OUT");
    }

    std::string decode(const std::string& word) {
        reply.open_reply("7.OUT");
        write_locator_to_position(reply, word);
        reply.close_reply();
        return files.files.at("7.OUT");
    }
};

std::string answer_lines(const std::string& lon, const std::string& lat,
                         const std::string& locator) {
    return "\r\n" + lon + "\r\n" + lat + "\r\nThe Gridlocator is " + locator + "\r\n" +
           std::string(LOCATOR_CREDIT) + "\r\n\r\n";
}

TEST_F(LocatorAnswersTest, EncoderWritesTheEnteredValuesAndTheLocator) {
    EXPECT_EQ(encode(42, 21.5F, 71, 3.7F),
              answer_lines("At   71 / 3.7 W Longitude", "And  42 / 21.5 N Latitude", "FN42LI"));
    // A minus on the degrees carries over to the minutes: -31 and 10.1 mean 31.168 S, which is
    // 58.83 degrees from the south pole and so gives F, 8 and T. With 0 degrees the sign of the
    // minutes decides alone, so 0 and -10.1 is east.
    EXPECT_EQ(encode(-31, 10.1F, 0, -10.1F),
              answer_lines("At   0 / 10.1 E Longitude", "And  31 / 10.1 S Latitude", "JF08CT"));
    EXPECT_EQ(encode(0, 0, 0, 0),
              answer_lines("At   0 / 0 W Longitude", "And  0 / 0 N Latitude", "JJ00AA"));
    // The printed values are those entered: 31 -10.1 computes for 30.8317 N.
    EXPECT_EQ(encode(31, -10.1F, 0, 0),
              answer_lines("At   0 / 0 W Longitude", "And  31 / 10.1 N Latitude", "JM00AT"));
    // Fractional degrees are used whole but printed floored.
    EXPECT_EQ(encode(45.5F, 0, 0, 0),
              answer_lines("At   0 / 0 W Longitude", "And  45 / 0 N Latitude", "JN05AM"));
}

TEST_F(LocatorAnswersTest, EncoderRefusesValuesPastTheLimits) {
    const std::string refusal =
        "ENTRY INCORRECT.  MAXIMUM COORDINATES:\r\n89 DEG LATITUDE, 179 DEG LONGITUDE,\r\n"
        "AND 59.99 MINUTES\r\nTry Again\r\n";
    EXPECT_EQ(encode(90, 0, 0, 0), refusal);
    EXPECT_EQ(encode(0, 0, 180, 0), refusal);
    EXPECT_EQ(encode(0, 0, 0, 60), refusal);
    // The minutes are held to 59.99, not just to less than 60; 59.99 itself passes in the last
    // check.
    EXPECT_EQ(encode(0, 59.995F, 0, 0), refusal);
    EXPECT_EQ(encode(0, 0, -180, 0), refusal);
    // The longitude is refused before the latitude, whose position would overflow, is combined.
    EXPECT_EQ(encode(3.4E38F, 3.4E38F, 200, 0), refusal);
    EXPECT_NE(encode(0, 0, 0, 59.99F), refusal);
}

// A longitude within its limits and a latitude whose position is past the Real range: the
// failure comes before anything is written, and the reply created for it stays empty.
TEST_F(LocatorAnswersTest, EncoderOverflowLeavesTheReplyEmpty) {
    reply.open_reply("7.OUT");
    try {
        write_position_to_locator(reply, 3.4E38F, 3.4E38F, 0, 0);
        ADD_FAILURE() << "no failure";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code(), OVERFLOW_ERROR);
    }
    reply.close_reply();
    EXPECT_EQ(files.files.at("7.OUT"), "");
}

TEST_F(LocatorAnswersTest, DecoderWritesTheCentreOfTheSubsquare) {
    const std::string tail = std::string(LOCATOR_CREDIT) + "\r\n\r\n";
    // A six-character cell is 5 minutes wide and 2.5 high. The centre of IO91WM is 8*20 + 9*2 +
    // 22/12 + 1/24 - 180 = -0.125 degrees, or 7.5 minutes west, and 14*10 + 1 + 12/24 + 1/48 - 90
    // = 51.5208 degrees north. Four characters are completed with MM.
    const std::pair<const char*, const char*> cases[] = {
        {"IO91WM", "IO91WM =  0 DEG  7.5 MIN W LONG\r\n          51 DEG  31.25 MIN N LAT\r\n"},
        {"io91", "IO91MM =  0 DEG  57.5 MIN W LONG\r\n          51 DEG  31.25 MIN N LAT\r\n"},
        {"IO91", "IO91MM =  0 DEG  57.5 MIN W LONG\r\n          51 DEG  31.25 MIN N LAT\r\n"},
        {"JJ00", "JJ00MM =  1 DEG  2.5 MIN E LONG\r\n          0 DEG  31.25 MIN N LAT\r\n"},
        {"AA00AA", "AA00AA =  179 DEG  57.5 MIN W LONG\r\n          89 DEG  58.75 MIN S LAT\r\n"},
        {"RR99XX", "RR99XX =  179 DEG  57.5 MIN E LONG\r\n          89 DEG  58.75 MIN N LAT\r\n"},
        {"FN42LI", "FN42LI =  71 DEG  2.5 MIN W LONG\r\n          42 DEG  21.25 MIN N LAT\r\n"},
    };
    for (const auto& [word, lines] : cases) {
        EXPECT_EQ(decode(word), lines + tail) << word;
    }
}

TEST_F(LocatorAnswersTest, DecoderRefusesWhatIsNoLocator) {
    const std::string refusal = "Sorry, cant calculate your entry, try again\r\n";
    for (const char* word : {"IO9", "IO91W", "IO91WMA", "SA00AA", "I091WM", "IO91WY", "IO91WM12",
                             "IO9AWM", "\xc9O91WM", "IO91W@"}) {
        EXPECT_EQ(decode(word), refusal) << word;
    }
}

// --- Whole requests of BR C and BR L with the settings that change them ---

using test::GRID_TRAILER;
using test::TRAILER;

const std::string CREDIT = std::string(LOCATOR_CREDIT) + "\r\n";

// The inherited reply takes a request and the text of the settings, empty for none. The replies of
// grid end in GRID_TRAILER where those without settings end in TRAILER.
class LocatorAnswersWithSettings : public test::RepliesAfresh {};

TEST_F(LocatorAnswersWithSettings, LocatorToPositionTakesEveryLength) {
    // Each length gives the centre of its own cell: JO spans 20 by 10 degrees from 0 E, 50 N, so
    // its centre is 10 E, 55 N.
    const std::pair<const char*, const char*> cases[] = {
        {"JO", "JO =  10 DEG  0 MIN E LONG\r\n          55 DEG  0 MIN N LAT\r\n"},
        {"aa", "AA =  170 DEG  0 MIN W LONG\r\n          85 DEG  0 MIN S LAT\r\n"},
        {"FN42LI26",
         "FN42LI26 =  71 DEG  3.75 MIN W LONG\r\n          42 DEG  21.62 MIN N LAT\r\n"},
        {"JO65FR12AB",
         "JO65FR12AB =  12 DEG  25.51 MIN E LONG\r\n          55 DEG  43.02 MIN N LAT\r\n"},
        {"RR99XX99XX",
         "RR99XX99XX =  179 DEG  59.99 MIN E LONG\r\n          89 DEG  59.99 MIN N LAT\r\n"},
    };
    for (const auto& [word, lines] : cases) {
        EXPECT_EQ(grid(std::string("C ") + word), lines + CREDIT + "\r\n" + GRID_TRAILER) << word;
    }
    // BR C alone names the lengths; 4 and 6 characters as without the setting.
    const std::string instructions = reply("C", "");
    const std::string title = "Locator-to-Coordinate conversion routine for 4 and 6-Digit Locators";
    // This has to stop the test, because the substr below cuts by the length of title.
    ASSERT_EQ(instructions.rfind(title, 0), 0U) << instructions;
    EXPECT_EQ(grid("C"), "Locator-to-Coordinate conversion routine for 2 to 10-Digit Locators" +
                             instructions.substr(title.size()));
    for (const char* word : {"JO65", "JO65FR", "jo65fr"}) {
        const std::string without = reply(std::string("C ") + word, "");
        EXPECT_EQ(grid(std::string("C ") + word),
                  without.substr(0, without.size() - TRAILER.size()) + GRID_TRAILER)
            << word;
    }
}

TEST_F(LocatorAnswersWithSettings, LocatorToPositionNamesTheFaultAsBrGDoes) {
    // The first fault is the one named: JO65ZZ has a Z at characters 5 and 6, and 5 is reported.
    // The letters allowed depend on the place: S fails at character 2 but would pass at 5.
    const std::pair<const char*, const char*> cases[] = {
        {"JO65ZZ", "Sorry, JO65ZZ has Z at character 5; a locator has A to X there"},
        {"jo6", "Sorry, JO6 has 3 characters; a locator has 2, 4, 6, 8 or 10"},
        {"JO65FR1", "Sorry, JO65FR1 has 7 characters; a locator has 2, 4, 6, 8 or 10"},
        {"JS65FR12", "Sorry, JS65FR12 has S at character 2; a locator has A to R there"},
        {"JOA5", "Sorry, JOA5 has A at character 3; a locator has 0 to 9 there"},
        {"JO65FR12ABC", "Sorry, JO65FR12ABC has 11 characters; a locator has 2, 4, 6, 8 or 10"},
    };
    for (const auto& [word, line] : cases) {
        EXPECT_EQ(grid(std::string("C ") + word), line + std::string("\r\n") + GRID_TRAILER)
            << word;
        // The same words as BR G's refusal of that locator.
        EXPECT_EQ(grid(std::string("C ") + word), grid(std::string("G ") + word + " JO65"));
    }
}

// The setting that asks for exact arithmetic makes BR L's 6-character locator the exact one,
// on an edge too; the extended locator then always begins with it.
TEST_F(LocatorAnswersWithSettings, PreciseArithmeticShowsTheExactLocatorOnAnEdge) {
    struct Case {
        const char* words;
        const char* established;
        const char* exact;
        const char* extended;
    };
    // 30 minutes are exactly twelve steps of 2.5, so 51 30 lies on the edge between L and M; the
    // plain reply falls to L, the exact one gives M. The last row holds just the start of its
    // extended locator, which is enough because the search below asks for no line end after it.
    const Case cases[] = {
        {"51 30 0 7", "IO91WL", "IO91WM", "IO91WM60AA"},
        {"42 30 71 0", "FN42LM", "FN42MM", "FN42MM00AA"},
        {"42 21.5 71 3.7", "FN42LI", "FN42LI", "FN42LI26OA"},
        {"-31 10.1 0 -10.1", "JF08CT", "JF08CT", "JF08CT"},
    };
    const std::string precise = "precise-bearings = yes\r\n";
    const std::string both = precise + "grid-verbs = yes\r\n";
    for (const Case& c : cases) {
        const std::string request = std::string("L ") + c.words;
        const std::string established = reply(request, "");
        ASSERT_NE(established.find(std::string("The Gridlocator is ") + c.established + "\r\n"),
                  std::string::npos)
            << established;
        // Only the locator itself differs.
        std::string expected = established;
        expected.replace(expected.find(c.established), 6, c.exact);
        EXPECT_EQ(reply(request, precise), expected) << c.words;
        EXPECT_NE(reply(request, both)
                      .find(std::string("The Gridlocator is ") + c.exact +
                            "\r\nThe extended locator is " + c.extended),
                  std::string::npos)
            << reply(request, both);
    }
    // Round positions, where edges are: the extended locator begins with the six shown.
    int disagreements = 0;
    for (int lat = -89; lat <= 89; lat += 7) {
        for (int lon = -179; lon <= 179; lon += 11) {
            // All five are multiples of 2.5, the height of a six-character cell in minutes, so
            // every request lies on an edge; 0, 30 and 45 are on a longitude edge too.
            for (const char* minutes : {"0", "7.5", "30", "2.5", "45"}) {
                const std::string request = "L " + std::to_string(lat) + " " + minutes + " " +
                                            std::to_string(lon) + " " + minutes;
                const std::string text = reply(request, both);
                const auto at = text.find("The Gridlocator is ");
                const auto extended = text.find("The extended locator is ");
                ASSERT_NE(extended, std::string::npos) << request << "\n" << text;
                // 19 and 24 are the lengths of the two phrases, so each substr takes the six
                // characters after its phrase. The count goes up only where these differ; the
                // first five are reported in full, and the check after the loops fails on the
                // total.
                if (text.substr(at + 19, 6) != text.substr(extended + 24, 6) &&
                    ++disagreements <= 5) {
                    ADD_FAILURE() << request << "\n" << text;
                }
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST_F(LocatorAnswersWithSettings, PositionToLocatorAddsTheExtendedLocator) {
    const std::string with = grid("L 42 21.5 71 3.7");
    // The longitude is 56.3 minutes east of 72 W, or 11.26 cells of 5 minutes: L, then 2, and 0.6
    // of 24 letters is O. The latitude, 21.5 minutes or 8.6 cells of 2.5, gives I, 6 and A.
    const std::string line = "The extended locator is FN42LI26OA\r\n";
    const auto at = with.find(line);
    ASSERT_NE(at, std::string::npos) << with;
    // Right after the 6-character locator; else the reply is today's.
    EXPECT_EQ(with.substr(at - 27, 27), "The Gridlocator is FN42LI\r\n");
    const std::string without = reply("L 42 21.5 71 3.7", "");
    EXPECT_EQ(std::string(with).erase(at, line.size()),
              without.substr(0, without.size() - TRAILER.size()) + GRID_TRAILER);
    // On an edge the extended locator, in double precision, takes the cell north of it where
    // the 6-character one, in stored Reals, falls south of it (unless precise-bearings is on).
    EXPECT_NE(grid("L 51 30 0 7")
                  .find("The Gridlocator is IO91WL\r\n"
                        "The extended locator is IO91WM60AA\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace qeltra
