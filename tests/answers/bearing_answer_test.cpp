// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/bearing_answer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/memory_file_system.h"

namespace qeltra {
namespace {

// Stands for the worksheet of the user's entries: two lines, the last without its line end,
// as the worksheet hands it over.
constexpr std::string_view WORKSHEET = "1 Lat  51  Lon  0\r\n2 Lat  40  Lon -74";

// Used by the failure cases only. The two pole cases of WholeReplies spell the same three lines
// out, so a change of wording has to be made in three places.
constexpr std::string_view POLE_LINES =
    "If entered position is North or South Pole then azimuth is not defined.\r\n"
    "point antenna along second position longitude (short path) or\r\n"
    "Second position longitude + 180 deg. (long path).\r\n";

// The reply up to the answer proper: worksheet, line end, the heading and both positions.
std::string head_text(std::string_view from_line, std::string_view to_line) {
    // WORKSHEET comes without its last line end, so the first CR LF here finishes that line and is
    // no blank line. The conversions to std::string are needed because a string_view cannot be
    // joined with +.
    return std::string(WORKSHEET) + "\r\nAnd the answer is:\r\n\r\n" + std::string(from_line) +
           "\r\n" + std::string(to_line) + "\r\n\r\n";
}

// Members are built in the order they are declared, so files has to stay above reply, which is
// constructed from it.
class BearingAnswerTest : public ::testing::Test {
  protected:
    test::MemoryFileSystem files;
    ReplyWriter reply{files};

    // Gives back the whole text of one reply. A failure thrown by write_bearing_lines would skip
    // close_reply, so the failure test below goes through these steps itself.
    std::string answer(Real lat1, Real lon1, Real lat2, Real lon2) {
        reply.open_reply("7.OUT");
        write_bearing_lines(reply, WORKSHEET, {lat1, lon1, lat2, lon2}, Arithmetic::established);
        reply.close_reply();
        return files.files.at("7.OUT");
    }
};

// One row gives the two positions in degrees and the reply expected for them. from_line and
// to_line go into the head, and answer_lines is all that follows it, line ends included.
struct WholeReplyCase {
    const char* name;
    Real lat1, lon1, lat2, lon2;
    const char* from_line;
    const char* to_line;
    const char* answer_lines;
};

TEST_F(BearingAnswerTest, WholeReplies) {
    // The two paths add up to the full circle, 5645.4 + 34384.7 = 40030.1 km, and their azimuths
    // lie 180 degrees apart, 288.1 and 108.1. The azimuth starts after 43 characters whatever the
    // length of the distances, so the run of blanks differs from line to line. From a pole only
    // the difference in latitude counts: 50 degrees give 5559 km from the north, 130 give 14455 km
    // from the south.
    const WholeReplyCase cases[] = {
        {"second position west", 51, 0, 40, -74, "From Latitude ( 51 ) Longitude ( 0 )",
         "To Latitude ( 40 ) Longitude (-74 )",
         "Short Path: 5645.4 km ( 3508.1 mi. )       288.1 Deg. E of N\r\n"
         "Long Path: 34384.7 km ( 21366.65 mi. )     108.1 Deg. E of N\r\n\r\n"},
        {"both on the equator", 0, 0, 0, 90, "From Latitude ( 0 ) Longitude ( 0 )",
         "To Latitude ( 0 ) Longitude ( 90 )",
         "Short Path: 10007.5 km ( 6218.68 mi. )     90 Deg. E of N\r\n"
         "Long Path: 30022.63 km ( 18656.06 mi. )    270 Deg. E of N\r\n\r\n"},
        {"first at the North Pole", 90, 0, 40, -74, "From Latitude ( 90 ) Longitude ( 0 )",
         "To Latitude ( 40 ) Longitude (-74 )",
         "If entered position is North or South Pole then azimuth is not defined.\r\n"
         "point antenna along second position longitude (short path) or\r\n"
         "Second position longitude + 180 deg. (long path).\r\n"
         "    Short Path: 5559 km.\r\n    Long Path: 34470 km.\r\n\r\n"},
        {"first at the South Pole", -90, 0, 40, -74, "From Latitude (-90 ) Longitude ( 0 )",
         "To Latitude ( 40 ) Longitude (-74 )",
         "If entered position is North or South Pole then azimuth is not defined.\r\n"
         "point antenna along second position longitude (short path) or\r\n"
         "Second position longitude + 180 deg. (long path).\r\n"
         "    Short Path: 14455 km.\r\n    Long Path: 25574 km.\r\n\r\n"},
        {"identical positions", 40.5F, -74, 40.5F, -74, "From Latitude ( 40.5 ) Longitude (-74 )",
         "To Latitude ( 40.5 ) Longitude (-74 )", "Points appear to be too close to compute\r\n"},
        // 0.003 degrees of latitude: about 330 m.
        {"a few hundred metres apart", 40.5F, -74, 40.503F, -74,
         "From Latitude ( 40.5 ) Longitude (-74 )", "To Latitude ( 40.503 ) Longitude (-74 )",
         "Points appear to be too close to compute\r\n"},
        {"antipodes", 10, 20, -10, -160, "From Latitude ( 10 ) Longitude ( 20 )",
         "To Latitude (-10 ) Longitude (-160 )",
         "Antipodes, azimuth not defined, distance = 20015 km.\r\n\r\n"},
    };
    for (const auto& c : cases) {
        // All cases write to the same 7.OUT, so the comparison also needs each open_reply to start
        // the file afresh.
        EXPECT_EQ(answer(c.lat1, c.lon1, c.lat2, c.lon2),
                  head_text(c.from_line, c.to_line) + c.answer_lines)
            << c.name;
    }
}

// One row pairs positions with the code the RunError must carry. There is no field for the first
// position's line, which the test derives from pole.
struct FailureCase {
    const char* name;
    Positions positions;
    std::int16_t code;
    const char* to_line;
    bool pole;  // the pole lines come before the failure
};

// A failure while the numbers are computed keeps the head, and at a pole the lines after it.
TEST_F(BearingAnswerTest, FailureKeepsTheLinesBeforeIt) {
    // In the pole case 3e38 itself still fits a Real and is printed in the head. Only the distance
    // fails: at about 111 km to a degree it comes to some 3.3e40, past the limit of about 3.4e38.
    const FailureCase cases[] = {
        // A latitude or longitude difference of 2e11 degrees is 3.5e9 radians, past 2^31.
        {"huge sine argument",
         {40, -74, 2e11F, 0},
         ILLEGAL_FUNCTION_CALL,
         "To Latitude ( 2E+11 ) Longitude ( 0 )",
         false},
        {"huge cosine argument",
         {40, -74, 40, 2e11F},
         ILLEGAL_FUNCTION_CALL,
         "To Latitude ( 40 ) Longitude ( 2E+11 )",
         false},
        // From the pole the distance along the meridian of 3e38 degrees is past the Real range.
        {"pole distance overflow",
         {90, -74, 3e38F, 0},
         OVERFLOW_ERROR,
         "To Latitude ( 3E+38 ) Longitude ( 0 )",
         true},
    };
    for (const auto& c : cases) {
        reply.open_reply("7.OUT");
        try {
            write_bearing_lines(reply, WORKSHEET, c.positions, Arithmetic::established);
            // Records the failure without leaving the test, so the reply is still closed and its
            // text compared.
            ADD_FAILURE() << "no failure for " << c.name;
        } catch (const RunError& error) {
            EXPECT_EQ(error.code(), c.code) << c.name;
        }
        // Reached after a failure as well as after a normal return, so the next case does not
        // start with the reply still open.
        reply.close_reply();
        // Works only while every case starts at longitude -74 and at latitude 90 or 40. A case
        // with another start needs a line of its own.
        const std::string from_line = c.pole ? "From Latitude ( 90 ) Longitude (-74 )"
                                             : "From Latitude ( 40 ) Longitude (-74 )";
        // No path line may follow, not even in part: the text ends with the head, or at a pole
        // with the three lines that are written before the distance is computed.
        EXPECT_EQ(files.files.at("7.OUT"),
                  head_text(from_line, c.to_line) + (c.pole ? std::string(POLE_LINES) : ""))
            << c.name;
    }
}

}  // namespace
}  // namespace qeltra
