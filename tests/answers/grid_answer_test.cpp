// SPDX-License-Identifier: GPL-3.0-or-later
// BR G, with the grid verbs setting: whole replies and refusals, how to use it, and its path
// lines against GeographicLib's GeodSolve.
#include "answers/grid_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/path_agreement.h"
#include "build_settings.h"
#include "geodesy/grid_locator.h"
#include "geodesy/precise_great_circle.h"
#include "geodesy/sample_locators.h"
#include "platform/memory_file_system.h"
#include "process/program_on_path.h"
#include "program/replies_afresh.h"
#include "reply/trailer_text.h"

namespace qeltra {
namespace {

using test::GRID_TRAILER;

// The line end is part of the constant so that it can be spliced into the instructions as a line
// of its own.
const std::string CREDIT = std::string(LOCATOR_CREDIT) + "\r\n";

// The fixture adds nothing to its base; it gives these tests a suite name of their own. They ask
// for whole replies through grid() and grid_at_home(), the second with JO65FR as the home locator.
class GridVerbs : public test::RepliesAfresh {};

// The positions are cell centres. JO55WW: J is 9, so 9 * 20 - 180 = 0 degrees, 5 * 2 = 10 more, W
// is 22, so 22 * 5 = 110 minutes, and half a cell, 2.5 minutes, gives 11 degrees 52.5 minutes E.
// The latitude is 50 + 5 degrees and 22 * 2.5 + 1.25 = 56.25 minutes N.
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

// Whole replies are compared, so a change in spacing, rounding or line ends fails here as surely
// as a wrong distance.
TEST_F(GridVerbs, TheContestRulesExampleInAnyCaseWithExtraWords) {
    // The 43.17 km score 44 points: a begun kilometre counts as a whole one.
    EXPECT_EQ(grid("G JO55WW JO65FR"), EXAMPLE_REPLY);
    // The words after the second locator leave no trace in the reply, not even a refusal, and
    // lower case is shown as upper case.
    EXPECT_EQ(grid("g jo55ww Jo65fR IO91 X"), EXAMPLE_REPLY);
    // From the home locator: the same path, the other way.
    EXPECT_EQ(grid_at_home("G JO65FR JO55WW"), grid_at_home("G JO55WW"));
    // The way back is 302.7 degrees, not 122.2 + 180 = 302.2: the meridians converge between the
    // two places, by about 0.58 degrees of longitude times the sine of 55.8 degrees, or 0.48.
    EXPECT_NE(grid_at_home("G JO55WW").find("Short Path: 43.2 km ( 26.82 mi. )          302.7"),
              std::string::npos);
}

// Covers a distance of zero, locators of unequal length and exact antipodes, where the bearing is
// undefined or the cell sizes differ.
TEST_F(GridVerbs, TheSameLocatorTwiceAndLocatorsOfEveryLength) {
    // West longitudes count down as the locator counts up, so half a cell is taken off the
    // minutes. The too-close line ends with a single line end, so the contest line follows it
    // directly, and even 0.00 km earns one point, written in the singular.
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
    // Only the start of the reply is compared, up to the short path. The centre of field JJ is 10
    // E 5 N, that of square JJ00 is 1 E 0 degrees 30 minutes N.
    EXPECT_EQ(grid("G JJ JJ00").substr(0, field_to_square.size()), field_to_square);
    // AA is centred on 170 W 85 S and JR on 10 E 85 N, exactly opposite. The contest distance
    // comes to 180 * 111.2 = 20016 km, not the 20015 km of the path answer, and a whole number of
    // kilometres still gains a point.
    EXPECT_NE(grid("G AA JR").find("\r\n\r\nAntipodes, azimuth not defined, distance = 20015 km."
                                   "\r\n\r\nContest distance (IARU Region 1): 20016.00 km, "
                                   "20017 points\r\n\r\n"),
              std::string::npos)
        << grid("G AA JR");
}

TEST_F(GridVerbs, RefusalsNameTheLocatorThePositionAndWhatIsAllowed) {
    // The wrong lengths are the odd ones from 1 to 11. The wrong characters are the direct
    // neighbours of each allowed range in ASCII: @ and S around A to R, / and : around 0 to 9, @
    // and Y around A to X. A bound that is off by one therefore fails at its own position, and the
    // bad word stands first in some cases and second in others.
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
    // The refusal is the whole reply before the trailer: no position or path line may come with
    // it.
    for (const auto& [words, line] : cases) {
        EXPECT_EQ(grid(std::string("G ") + words), line + std::string("\r\n") + GRID_TRAILER)
            << words;
    }
    // A home locator does not change which word is refused.
    EXPECT_EQ(grid_at_home("G JO5"),
              "Sorry, JO5 has 3 characters; a locator has 2, 4, 6, 8 or 10\r\n" + GRID_TRAILER);
}

// BR G alone is answered with instructions that end without the trailer, whereas the refusal of a
// single locator has it.
TEST_F(GridVerbs, HowToUseItAndOneLocatorWithoutAHome) {
    const std::string instructions =
        "Locator-to-Locator bearing and distance for 2 to 10-Digit Locators\r\n" + CREDIT +
        "The center of each locator's area is used.\r\n"
        "\r\n"
        "Enter the two Locators as follows\r\n"
        "\r\n"
        "BR G Locator1 Locator2\r\n";
    EXPECT_EQ(grid("G"), instructions);
    // A home locator adds just one line, the form with a single locator.
    EXPECT_EQ(grid_at_home("G"),
              instructions + "BR G Locator           from the home locator JO65FR\r\n");
    EXPECT_EQ(
        grid("G JO55WW"),
        "Sorry, no home locator is set here: enter two, BR G Locator1 Locator2\r\n" + GRID_TRAILER);
}

// Writes the answer directly, without a request or settings. Each call has its own file system, so
// no reply can hold text of an earlier one, and the file is read after the reply is closed.
std::string grid_reply(const std::string& from, const std::string& to) {
    test::MemoryFileSystem files;
    ReplyWriter reply{files};
    reply.open_reply("7.OUT");
    write_grid_to_grid(reply, from, to);
    reply.close_reply();
    return files.files.at("7.OUT");
}

TEST(GridReference, PathLinesAgreeWithGeographicLib) {
    const std::optional<std::string> geod_solve = test::find_on_path("GeodSolve");
    if (!geod_solve) {
        GTEST_SKIP() << "GeodSolve (Debian package geographiclib-tools) is not installed";
    }
    // Each locator to the ones 1, 17 and 60 further on, and the nearest neighbours.
    const std::vector<std::string> all = test::sample_locators();
    // Entry i of replies belongs to entry i of pairs, and fixed_lines matches fixed_pairs in the
    // same way, so each two must grow together.
    std::vector<test::Pair> pairs;
    std::vector<std::string> replies;
    // The pairs whose answer is too close or antipodal, and the answer's first line.
    std::vector<test::Pair> fixed_pairs;
    std::vector<std::string> fixed_lines;
    // Sorts a pair by what its reply says, not by its distance, so that the reference program can
    // judge that choice afterwards. The reference gets the cell centres themselves, not the
    // rounded minutes of the reply.
    const auto add = [&](const std::string& from, const std::string& to) {
        const CellCentre a = cell_centre(from);
        const CellCentre b = cell_centre(to);
        Positions positions;
        positions.entered = PrecisePositions{a.lat, a.lon, b.lat, b.lon};
        const std::string reply = grid_reply(from, to);
        // The first blank line ends the four position lines; 4 is the length of the two line ends.
        const auto answer_at = reply.find("\r\n\r\n") + 4;
        // Neither the too-close nor the antipodes answer has a long path, so this text marks an
        // ordinary answer.
        if (reply.find("Long Path:") != std::string::npos) {
            pairs.push_back({from + " -> " + to, positions});
            replies.push_back(reply.substr(answer_at));
        } else {
            fixed_pairs.push_back({from + " -> " + to, positions});
            fixed_lines.push_back(
                reply.substr(answer_at, reply.find("\r\n", answer_at) - answer_at));
        }
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (const std::size_t offset : {1U, 17U, 60U}) {
            const std::string& to = all[(i + offset) % all.size()];
            // Leaves out pairs that share both field and length, as JO55WW and JO65FR do; the
            // remainder wraps the last locators round to the first.
            if (to.substr(0, 2) != all[i].substr(0, 2) || to.size() != all[i].size()) {
                add(all[i], to);
            }
        }
    }
    // One step in the last letter is about 19 m of latitude, too close; one step in the eighth
    // character is about 460 m, an ordinary answer. The last two cells touch the North Pole from
    // either side of the 180 degree meridian.
    for (const auto& [from, to] :
         {std::pair{"JO65FR12AB", "JO65FR12AC"}, std::pair{"JO65FR12AB", "JO65FR13AB"},
          std::pair{"RR99XX99XX", "AR09AX09AX"}}) {
        add(from, to);
    }
    // A pair holds its locators only inside its name, so the replies are handed out in the order
    // they were stored. This needs one request per pair, in order; the count after it shows a pair
    // skipped or asked for twice.
    std::size_t index = 0;
    test::expect_agreement(*geod_solve, pairs, [&](const test::Pair&) { return replies[index++]; });
    EXPECT_EQ(index, pairs.size());

    // The fixed answers only where GeodSolve puts the points within 0.05 km of each other or
    // of the antipodes; the corner cells at the poles have both.
    const std::vector<test::Reference> references = test::geod_solve(*geod_solve, fixed_pairs);
    // Stops the test here on a short result, as the loop reads references by the index of
    // fixed_pairs.
    ASSERT_EQ(references.size(), fixed_pairs.size());
    std::size_t too_close = 0;
    for (std::size_t i = 0; i < fixed_pairs.size(); ++i) {
        const double km = references[i].s12_km;
        if (fixed_lines[i] == "Points appear to be too close to compute") {
            EXPECT_LT(km, PRECISE_CLOSENESS_KM) << fixed_pairs[i].name;
            ++too_close;
        } else {
            EXPECT_EQ(fixed_lines[i], "Antipodes, azimuth not defined, distance = 20015 km.");
            // The distance still missing to half the circumference is how far the second point
            // lies from the antipodes of the first.
            EXPECT_LT(test::PATH_HALF_CIRCUMFERENCE_KM - km, PRECISE_CLOSENESS_KM)
                << fixed_pairs[i].name;
        }
    }
    // Both kinds of fixed answer must have occurred, or one branch of the loop would have passed
    // without checking anything.
    EXPECT_GT(too_close, 0U);
    EXPECT_GT(fixed_pairs.size(), too_close);
}

}  // namespace
}  // namespace qeltra
