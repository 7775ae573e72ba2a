// SPDX-License-Identifier: GPL-3.0-or-later
// The grid verbs setting: BR G's whole replies and refusals, BR C of 2, 8 and 10 characters,
// the extended locator of BR L and the menu's BR G line; and without the setting, the replies
// of today.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "build_settings.h"
#include "options/trailer_text.h"
#include "program/in_memory_runs.h"

namespace qeltra {
namespace {

using test::TRAILER_HEAD;
using test::TRAILER_TAIL;

const std::string TRAILER = TRAILER_HEAD + TRAILER_TAIL;
// With the setting the trailer names BR G too, as the menu does.
const std::string GRID_TRAILER =
    TRAILER_HEAD + "Enter BR G for bearing/range from Locator to Locator\r\n" + TRAILER_TAIL;
const std::string CREDIT = std::string(LOCATOR_CREDIT) + "\r\n";

// Whole requests of the key 7 in memory, through the same steps as the program, with the
// settings file given (none when empty).
class GridVerbs : public ::testing::Test {
  protected:
    test::InMemoryRuns runs;

    std::string reply(const std::string& request, const std::string& settings) {
        return runs.reply_afresh(request, settings);
    }
    std::string grid(const std::string& request) { return reply(request, "grid-verbs = yes\r\n"); }
    std::string grid_at_home(const std::string& request) {
        return reply(request, "grid-verbs = yes\r\nhome = jo65fr\r\n");
    }
};

const std::string EXAMPLE_REPLY =
    "JO55WW =  11 DEG  52.5 MIN E LONG\r\n"
    "          55 DEG  56.25 MIN N LAT\r\n"
    "JO65FR =  12 DEG  27.5 MIN E LONG\r\n"
    "          55 DEG  43.75 MIN N LAT\r\n"
    "\r\n"
    "Short Path: 43.2 km ( 26.82 mi. )          122.2 Deg. E of N\r\n"
    "Long Path: 39987 km ( 24846.77 mi. )       302.2 Deg. E of N\r\n"
    "\r\n"
    "Contest distance (IARU Region 1): 43.17 km, 44 points\r\n"
    "\r\n" +
    GRID_TRAILER;

TEST_F(GridVerbs, TheContestRulesExampleInAnyCaseWithExtraWords) {
    EXPECT_EQ(grid("G JO55WW JO65FR"), EXAMPLE_REPLY);
    EXPECT_EQ(grid("g jo55ww Jo65fR IO91 X"), EXAMPLE_REPLY);
    // From the home locator: the same path, the other way.
    EXPECT_EQ(grid_at_home("G JO65FR JO55WW"), grid_at_home("G JO55WW"));
    EXPECT_NE(grid_at_home("G JO55WW").find("Short Path: 43.2 km ( 26.82 mi. )          302.7"),
              std::string::npos);
}

TEST_F(GridVerbs, TheSameLocatorTwiceAndLocatorsOfEveryLength) {
    EXPECT_EQ(grid("G FN42LI26OA FN42LI26OA"),
              "FN42LI26OA =  71 DEG  3.7 MIN W LONG\r\n"
              "          42 DEG  21.51 MIN N LAT\r\n"
              "FN42LI26OA =  71 DEG  3.7 MIN W LONG\r\n"
              "          42 DEG  21.51 MIN N LAT\r\n"
              "\r\n"
              "Points appear to be too close to compute\r\n"
              "Contest distance (IARU Region 1): 0.00 km, "
              "1 point\r\n\r\n" +
                  GRID_TRAILER);
    // A field to the centre of a square to an 8-character cell; antipodal field centres.
    const std::string field_to_square =
        "JJ =  10 DEG  0 MIN E LONG\r\n"
        "          5 DEG  0 MIN N LAT\r\n"
        "JJ00 =  1 DEG  0 MIN E LONG\r\n"
        "          0 DEG  30 MIN N LAT\r\n"
        "\r\n"
        "Short Path: 1117.6 km ( 694.45 mi. )       243.7 Deg. E of N\r\n";
    EXPECT_EQ(grid("G JJ JJ00").substr(0, field_to_square.size()), field_to_square);
    EXPECT_NE(grid("G AA JR").find("\r\n\r\nAntipodes, azimuth not defined, distance = 20015 km."
                                   "\r\n\r\nContest distance (IARU Region 1): 20016.00 km, "
                                   "20017 points\r\n\r\n"),
              std::string::npos)
        << grid("G AA JR");
}

TEST_F(GridVerbs, RefusalsNameTheLocatorThePositionAndWhatIsAllowed) {
    const std::pair<const char*, const char*> cases[] = {
        {"J JO65", "Sorry, J has 1 character; a locator has 2, 4, 6, 8 or 10"},
        {"JO5 JO65", "Sorry, JO5 has 3 characters; a locator has 2, 4, 6, 8 or 10"},
        {"JO65 JO65F", "Sorry, JO65F has 5 characters; a locator has 2, 4, 6, 8 or 10"},
        {"JO65FR1 JO65", "Sorry, JO65FR1 has 7 characters; a locator has 2, 4, 6, 8 or 10"},
        {"JO65FR12A JO65", "Sorry, JO65FR12A has 9 characters; a locator has 2, 4, 6, 8 or 10"},
        {"JO65 JO65FR12AB1",
         "Sorry, JO65FR12AB1 has 11 characters; a locator has 2, 4, 6, 8 or 10"},
        // The first locator is checked first.
        {"JO5 JO6", "Sorry, JO5 has 3 characters; a locator has 2, 4, 6, 8 or 10"},
        {"@O65FR12AB JO65", "Sorry, @O65FR12AB has @ at character 1; a locator has A to R there"},
        {"JO65 SO65FR12AB", "Sorry, SO65FR12AB has S at character 1; a locator has A to R there"},
        {"J@65FR12AB JO65", "Sorry, J@65FR12AB has @ at character 2; a locator has A to R there"},
        {"JO65 JS65FR12AB", "Sorry, JS65FR12AB has S at character 2; a locator has A to R there"},
        {"JO/5FR12AB JO65", "Sorry, JO/5FR12AB has / at character 3; a locator has 0 to 9 there"},
        {"JO65 JO:5FR12AB", "Sorry, JO:5FR12AB has : at character 3; a locator has 0 to 9 there"},
        {"JO6/FR12AB JO65", "Sorry, JO6/FR12AB has / at character 4; a locator has 0 to 9 there"},
        {"JO65 JO6:FR12AB", "Sorry, JO6:FR12AB has : at character 4; a locator has 0 to 9 there"},
        {"JO65@R12AB JO65", "Sorry, JO65@R12AB has @ at character 5; a locator has A to X there"},
        {"JO65 JO65YR12AB", "Sorry, JO65YR12AB has Y at character 5; a locator has A to X there"},
        {"JO65F@12AB JO65", "Sorry, JO65F@12AB has @ at character 6; a locator has A to X there"},
        {"JO65 JO65FY12AB", "Sorry, JO65FY12AB has Y at character 6; a locator has A to X there"},
        {"JO65FR/2AB JO65", "Sorry, JO65FR/2AB has / at character 7; a locator has 0 to 9 there"},
        {"JO65 JO65FR:2AB", "Sorry, JO65FR:2AB has : at character 7; a locator has 0 to 9 there"},
        {"JO65FR1/AB JO65", "Sorry, JO65FR1/AB has / at character 8; a locator has 0 to 9 there"},
        {"JO65 JO65FR1:AB", "Sorry, JO65FR1:AB has : at character 8; a locator has 0 to 9 there"},
        {"JO65FR12@B JO65", "Sorry, JO65FR12@B has @ at character 9; a locator has A to X there"},
        {"JO65 JO65FR12YB", "Sorry, JO65FR12YB has Y at character 9; a locator has A to X there"},
        {"JO65FR12A@ JO65", "Sorry, JO65FR12A@ has @ at character 10; a locator has A to X there"},
        {"JO65 JO65FR12AY", "Sorry, JO65FR12AY has Y at character 10; a locator has A to X there"},
        // Lower case is read as upper case, and the refusal shows it so.
        {"jo65 jo65fy", "Sorry, JO65FY has Y at character 6; a locator has A to X there"},
    };
    for (const auto& [words, line] : cases) {
        EXPECT_EQ(grid(std::string("G ") + words), line + std::string("\r\n") + GRID_TRAILER)
            << words;
    }
    // A home locator does not change which word is refused.
    EXPECT_EQ(grid_at_home("G JO5"),
              "Sorry, JO5 has 3 characters; a locator has 2, 4, 6, 8 or 10\r\n" + GRID_TRAILER);
}

TEST_F(GridVerbs, HowToUseItAndOneLocatorWithoutAHome) {
    const std::string instructions =
        "Locator-to-Locator bearing and distance for 2 to 10-Digit Locators\r\n" + CREDIT +
        "The center of each locator's area is used.\r\n"
        "\r\n"
        "Enter the two Locators as follows\r\n"
        "\r\n"
        "BR G Locator1 Locator2\r\n";
    EXPECT_EQ(grid("G"), instructions);
    EXPECT_EQ(grid_at_home("G"),
              instructions + "BR G Locator           from the home locator JO65FR\r\n");
    EXPECT_EQ(
        grid("G JO55WW"),
        "Sorry, no home locator is set here: enter two, BR G Locator1 Locator2\r\n" + GRID_TRAILER);
}

TEST_F(GridVerbs, LocatorToPositionTakesEveryLength) {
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

TEST_F(GridVerbs, LocatorToPositionNamesTheFaultAsBrGDoes) {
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
TEST_F(GridVerbs, PreciseArithmeticShowsTheExactLocatorOnAnEdge) {
    struct Case {
        const char* words;
        const char* established;
        const char* exact;
        const char* extended;
    };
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
            for (const char* minutes : {"0", "7.5", "30", "2.5", "45"}) {
                const std::string request = "L " + std::to_string(lat) + " " + minutes + " " +
                                            std::to_string(lon) + " " + minutes;
                const std::string text = reply(request, both);
                const auto at = text.find("The Gridlocator is ");
                const auto extended = text.find("The extended locator is ");
                ASSERT_NE(extended, std::string::npos) << request << "\n" << text;
                if (text.substr(at + 19, 6) != text.substr(extended + 24, 6) &&
                    ++disagreements <= 5) {
                    ADD_FAILURE() << request << "\n" << text;
                }
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST_F(GridVerbs, PositionToLocatorAddsTheExtendedLocator) {
    const std::string with = grid("L 42 21.5 71 3.7");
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

TEST_F(GridVerbs, TheMenuAndTheTrailerNameBrG) {
    const std::string menu = grid("X");
    EXPECT_EQ(menu,
              "Bearing/Range program \r\n"
              "\r\n"
              "Enter BR M to work in Deg,min,sec\r\n"
              "Enter BR D to work in Decimal degrees\r\n"
              "Enter BR H at any prompt for help\r\n"
              "Enter BR L to obtain grid locator from Lat/Lon\r\n"
              "Enter BR C to convert grid locator  to Lat/Lon\r\n"
              "Enter BR G for bearing/range from grid locator to locator\r\n"
              "Enter BR Q at any prompt to quit\r\n"
              "\r\n" +
                  std::string(TITLE_LINE) + "\r\n");
    // Every menu reply: BR Y without a session too.
    EXPECT_EQ(grid("Y"), menu);
    for (const char* request : {"C JO65FR", "L 42 21.5 71 3.7", "G JO55WW JO65FR", "C JO6"}) {
        const std::string text = grid(request);
        ASSERT_GE(text.size(), GRID_TRAILER.size()) << request;
        EXPECT_EQ(text.substr(text.size() - GRID_TRAILER.size()), GRID_TRAILER) << request;
    }
}

// Without the setting, or with it off, nothing of the above exists.
TEST_F(GridVerbs, WithoutTheSettingEveryReplyIsTodays) {
    for (const std::string& settings :
         {std::string(), std::string("grid-verbs = no\r\nhome = JO65FR\r\n"),
          std::string("precise-bearings = yes\r\nentry-checks = yes\r\nhome = JO65FR\r\n")}) {
        const std::string menu = reply("X", settings);
        EXPECT_EQ(menu.find("BR G"), std::string::npos) << settings;
        for (const char* request : {"G", "G JO55WW JO65FR", "G JO55WW", "g jo5"}) {
            EXPECT_EQ(reply(request, settings), menu) << request << " with " << settings;
        }
        for (const char* word : {"JO", "JO65FR12", "JO65FR12AB"}) {
            EXPECT_EQ(reply(std::string("C ") + word, settings),
                      "Sorry, cant calculate your entry, try again\r\n" + TRAILER)
                << word << " with " << settings;
        }
        EXPECT_EQ(reply("L 42 21.5 71 3.7", settings).find("extended"), std::string::npos)
            << settings;
    }
}

}  // namespace
}  // namespace qeltra
