// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/locator_answers.h"

#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "platform/memory_file_system.h"

namespace qeltra {
namespace {

// Both helpers write to 7.OUT through the one writer and return the whole text, so a test may call
// them repeatedly as long as each open_reply starts the file afresh.
class LocatorAnswersTest : public ::testing::Test {
  protected:
    test::MemoryFileSystem files;
    ReplyWriter reply{files};

    // Latitude comes first here, though the reply prints longitude first. Positive longitudes are
    // west: 71 is printed as W.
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

// Takes longitude before latitude, in the order the lines are printed. The reply begins with an
// empty line and ends with one after the credit.
std::string answer_lines(const std::string& lon, const std::string& lat,
                         const std::string& locator) {
    return "\r\n" + lon + "\r\n" + lat + "\r\nThe Gridlocator is " + locator + "\r\n" +
           std::string(LOCATOR_CREDIT) + "\r\n\r\n";
}

TEST_F(LocatorAnswersTest, EncoderWritesTheEnteredValuesAndTheLocator) {
    // Worked through: 42 21.5 N is 132.358 degrees from the South Pole, giving N (13 tens), 2, and
    // I (0.358 x 24 = 8.6). 71 3.7 W is 108.938 degrees east of 180 W, giving F (5 twenties), 4,
    // and L (0.938 x 12 = 11.3).
    EXPECT_EQ(encode(42, 21.5F, 71, 3.7F),
              answer_lines("At   71 / 3.7 W Longitude", "And  42 / 21.5 N Latitude", "FN42LI"));
    // Minutes count away from zero under negative degrees, so -31 and 10.1 mean 31 10.1 S. With
    // zero degrees the sign of the minutes decides, and -10.1 is east.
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
    // Less than a full 60 minutes and still refused: the limit lies at 59.99, which the last check
    // of this test shows to be accepted.
    EXPECT_EQ(encode(0, 59.995F, 0, 0), refusal);
    EXPECT_EQ(encode(0, 0, -180, 0), refusal);
    // The longitude is refused before the latitude, whose position would overflow, is combined.
    EXPECT_EQ(encode(3.4E38F, 3.4E38F, 200, 0), refusal);
    EXPECT_NE(encode(0, 0, 0, 59.99F), refusal);
}

// A longitude within its limits and a latitude whose position is past the Real range: the
// failure comes before anything is written, and the reply created for it stays empty.
TEST_F(LocatorAnswersTest, EncoderOverflowLeavesTheReplyEmpty) {
    // Opened outside the try and without encode(), which would not close the reply after a
    // failure.
    reply.open_reply("7.OUT");
    try {
        // Longitude 0 gets past the check that refuses 200 in the test above. The latitude then
        // comes to 3.4E38 + 3.4E38 / 60, about 3.46E38, where a Real ends near 3.40E38.
        write_position_to_locator(reply, 3.4E38F, 3.4E38F, 0, 0);
        ADD_FAILURE() << "no failure";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code(), OVERFLOW_ERROR);
    }
    reply.close_reply();
    // at() throws for a name that is not there, so this tells an empty reply from one never
    // created.
    EXPECT_EQ(files.files.at("7.OUT"), "");
}

TEST_F(LocatorAnswersTest, DecoderWritesTheCentreOfTheSubsquare) {
    const std::string tail = std::string(LOCATOR_CREDIT) + "\r\n\r\n";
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

}  // namespace
}  // namespace qeltra
