#include "geodesy/great_circle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "platform/memory_file_system.h"

namespace qeltra {
namespace {

// Stands for the worksheet of the user's entries: two lines, the last without its line end,
// as the worksheet hands it over.
constexpr std::string_view WORKSHEET = "1 Lat  51  Lon  0\r\n2 Lat  40  Lon -74";

// The reply up to the answer proper: worksheet, line end, the heading and both positions.
std::string head_text(std::string_view from_line, std::string_view to_line) {
    return std::string(WORKSHEET) + "\r\nAnd the answer is:\r\n\r\n" + std::string(from_line) +
           "\r\n" + std::string(to_line) + "\r\n\r\n";
}

class GreatCircleTest : public ::testing::Test {
  protected:
    testing::MemoryFileSystem files;
    ReplyWriter reply{files};

    std::string answer(Real lat1, Real lon1, Real lat2, Real lon2) {
        write_bearing_answer(reply, "7.OUT", WORKSHEET, {lat1, lon1, lat2, lon2});
        reply.close_reply();
        return files.files.at("7.OUT");
    }
};

// The azimuth written on the path line that begins with `lead`: the digits between the zone
// fill after "mi. )" and "Deg.".
std::string azimuth_on(const std::string& reply_text, std::string_view lead) {
    const auto line_at = reply_text.find(std::string("\r\n") + std::string(lead));
    if (line_at == std::string::npos) {
        return "no line " + std::string(lead);
    }
    const auto miles_end = reply_text.find("mi. )", line_at) + 5;
    const auto digits_at = reply_text.find_first_not_of(' ', miles_end);
    return reply_text.substr(digits_at, reply_text.find(" Deg. E of N", digits_at) - digits_at);
}

TEST(GreatCircleConstants, AreTheRealsTheAnswerIsComputedWith) {
    EXPECT_EQ(static_cast<double>(PI), 3.1415929794311523);
    EXPECT_EQ(PI, std::nextafter(static_cast<Real>(std::numbers::pi), 4.0F));
    EXPECT_EQ(static_cast<double>(RAD_PER_DEG), 0.01745329424738884);
    EXPECT_EQ(static_cast<double>(DEG_PER_RAD), 57.295772552490234);
    EXPECT_EQ(static_cast<double>(KM_TO_MI), 0.621399998664856);
    EXPECT_EQ(static_cast<double>(EARTH_RADIUS_KM), 6371.0);
}

TEST(GreatCircleArccos, StoresItsArgumentAndNotItsResult) {
    EXPECT_EQ(arccos(0.1), arccos(static_cast<double>(0.1F)));
    EXPECT_NE(arccos(0.1), arccos(std::nextafter(0.1F, 1.0F)));
    EXPECT_EQ(arccos(0), static_cast<double>(PI) / 2);
    // The result keeps more than a Real's digits.
    EXPECT_NE(static_cast<double>(static_cast<Real>(arccos(0.5))), arccos(0.5));
    EXPECT_NEAR(arccos(-0.5), 2 * std::numbers::pi / 3, 1e-6);
}

struct WholeReplyCase {
    const char* name;
    Real lat1, lon1, lat2, lon2;
    const char* from_line;
    const char* to_line;
    const char* answer_lines;
};

TEST_F(GreatCircleTest, WholeReplies) {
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
        EXPECT_EQ(answer(c.lat1, c.lon1, c.lat2, c.lon2),
                  head_text(c.from_line, c.to_line) + c.answer_lines)
            << c.name;
    }
}

struct AnswerKindCase {
    Real lat1, lon1, lat2, lon2;
    const char* kind;  // the line that begins the answer proper
};

TEST_F(GreatCircleTest, AnswerKindAtThePoleAndClosenessLimits) {
    const char* const pole = "\r\nIf entered position is North or South Pole";
    const char* const too_close = "\r\nPoints appear to be too close to compute\r\n";
    const char* const ordinary = "\r\nShort Path:";
    const AnswerKindCase cases[] = {
        // Only the first latitude is tested, in degrees as stored: 89.99 is still ordinary.
        {89.99F, 0, 40, -74, ordinary},
        {-89.99F, 0, 40, -74, ordinary},
        {89.991F, 0, 40, -74, pole},
        {-89.991F, 0, 40, -74, pole},
        {100, 0, 40, -74, pole},
        // On one meridian a stored cosine reaches 1.0 below about 1.5 km: 1.1 km, then 2.2 km.
        {40.5F, -74, 40.51F, -74, too_close},
        {40.5F, -74, 40.52F, -74, ordinary},
    };
    for (const auto& c : cases) {
        const std::string text = answer(c.lat1, c.lon1, c.lat2, c.lon2);
        const std::string head_end = "Longitude (" + real_text(c.lon2) + " )\r\n\r\n";
        const auto answer_at = text.find(head_end);
        ASSERT_NE(answer_at, std::string::npos) << text;
        EXPECT_EQ(text.find(c.kind), answer_at + head_end.size() - 2) << c.lat1 << " " << c.lat2;
    }
}

struct AzimuthCase {
    const char* name;
    Real lat1, lon1, lat2, lon2;
    const char* short_az;
    const char* long_az;
};

TEST_F(GreatCircleTest, AzimuthsDueNorthAndDueSouth) {
    const AzimuthCase cases[] = {
        {"to the North Pole", 40, -74, 90, 0, "0", "180"},
        // South is 180 east, so the long path turns to 360, not 0.
        {"to the South Pole", 40, -74, -90, 0, "180", "360"},
        // 360 less a few hundredths of a degree rounds to 3600 tenths.
        {"slightly west of north", 10, 20, 30, 19.99F, "360", "180"},
        {"slightly east of north", 10, 20, 30, 20.01F, "0", "180"},
    };
    for (const auto& c : cases) {
        const std::string text = answer(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_EQ(azimuth_on(text, "Short Path:"), c.short_az) << c.name << "\n" << text;
        EXPECT_EQ(azimuth_on(text, "Long Path:"), c.long_az) << c.name << "\n" << text;
    }
}

// A latitude or longitude difference of 2e11 degrees is 3.5e9 radians, past 2^31.
TEST_F(GreatCircleTest, HugeSineArgumentFailsAndKeepsTheHead) {
    const std::array<Real, 4> cases[] = {{40, -74, 2e11F, 0}, {40, -74, 40, 2e11F}};
    for (const auto& [lat1, lon1, lat2, lon2] : cases) {
        try {
            write_bearing_answer(reply, "7.OUT", WORKSHEET, {lat1, lon1, lat2, lon2});
            ADD_FAILURE() << "no failure for " << lat2 << " " << lon2;
        } catch (const RunError& error) {
            EXPECT_EQ(error.code(), ILLEGAL_FUNCTION_CALL);
        }
        reply.close_reply();
        EXPECT_EQ(files.files.at("7.OUT"),
                  head_text("From Latitude ( 40 ) Longitude (-74 )",
                            lat2 == 40 ? "To Latitude ( 40 ) Longitude ( 2E+11 )"
                                       : "To Latitude ( 2E+11 ) Longitude ( 0 )"));
    }
}

}  // namespace
}  // namespace qeltra
