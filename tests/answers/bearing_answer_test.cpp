// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/bearing_answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/path_agreement.h"
#include "geodesy/geod_solve.h"
#include "geodesy/great_circle.h"
#include "geodesy/precise_great_circle.h"
#include "geodesy/zone_table.h"
#include "platform/memory_file_system.h"
#include "process/program_on_path.h"
#include "session/coordinate_entry.h"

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

// --- The precise arithmetic of the precise-bearings setting: exact cases, the fixed answers
// at their new limits, and a cross-check against GeographicLib on real places, on seeded
// random pairs from 100 m to the antipodes, and on positions entered with 6 decimals ---

using test::expect_agreement;
using test::Pair;

constexpr double RADIUS_KM = 6371;
constexpr double HALF_CIRCUMFERENCE_KM = std::numbers::pi * RADIUS_KM;

// The answer proper: what follows the head, the blank line after the two positions.
std::string answer_lines(const Positions& positions) {
    test::MemoryFileSystem files;
    ReplyWriter reply{files};
    reply.open_reply("7.OUT");
    write_bearing_lines(reply, "", positions, Arithmetic::precise);
    reply.close_reply();
    const std::string& text = files.files.at("7.OUT");
    const auto head_end = text.find(")\r\n\r\n", text.find("\r\nTo Latitude ("));
    return head_end == std::string::npos ? "no head: " + text : text.substr(head_end + 5);
}

// 51.5 N 0.13 W, and a point due north of it at `km` along the meridian, as a Real.
Positions due_north_of_london(double km) {
    return {51.5F, -0.13F, store_real(51.5 + km / RADIUS_KM * 180 / std::numbers::pi), -0.13F};
}

struct ExactCase {
    const char* name;
    Positions positions;
    const char* answer;
};

TEST(PreciseBearings, ExactAnswers) {
    const ExactCase cases[] = {
        // Along one meridian the azimuths are exactly north and south, and the miles follow
        // the kilometres: 10 km is 6.21 statute miles.
        {"10 km north", due_north_of_london(10),
         "Short Path: 10 km ( 6.21 mi. )             0 Deg. E of N\r\n"
         "Long Path: 40020.17 km ( 24867.38 mi. )    180 Deg. E of N\r\n\r\n"},
        {"20 km north", due_north_of_london(20),
         "Short Path: 20 km ( 12.43 mi. )            0 Deg. E of N\r\n"
         "Long Path: 40010.17 km ( 24861.17 mi. )    180 Deg. E of N\r\n\r\n"},
        {"100 km north", due_north_of_london(100),
         "Short Path: 100 km ( 62.14 mi. )           0 Deg. E of N\r\n"
         "Long Path: 39930.17 km ( 24811.46 mi. )    180 Deg. E of N\r\n\r\n"},
        // The long path in miles is 24872.9752, stored as the Real 24872.9746: the seventh
        // digit is the Real's.
        {"1 km north", due_north_of_london(1),
         "Short Path: 1 km ( .62 mi. )               0 Deg. E of N\r\n"
         "Long Path: 40029.17 km ( 24872.97 mi. )    180 Deg. E of N\r\n\r\n"},
        // 60 m is the shortest distance shown, as a tenth; 40 m is too close.
        {"60 m north", due_north_of_london(0.06),
         "Short Path: .1 km ( .04 mi. )              0 Deg. E of N\r\n"
         "Long Path: 40030.11 km ( 24873.56 mi. )    180 Deg. E of N\r\n\r\n"},
        {"40 m north", due_north_of_london(0.04), "Points appear to be too close to compute\r\n"},
        {"identical", {40.5F, -74, 40.5F, -74}, "Points appear to be too close to compute\r\n"},
        // South of the first position: 180 short, 0 long.
        {"100 km south",
         {52.3993225F, -0.13F, 51.5F, -0.13F},
         "Short Path: 100 km ( 62.14 mi. )           180 Deg. E of N\r\n"
         "Long Path: 39930.17 km ( 24811.46 mi. )    0 Deg. E of N\r\n\r\n"},
        // A quarter of the equator: exactly 90 and 270 degrees.
        {"along the equator",
         {0, 0, 0, 90},
         "Short Path: 10007.5 km ( 6218.4 mi. )      90 Deg. E of N\r\n"
         "Long Path: 30022.63 km ( 18655.2 mi. )     270 Deg. E of N\r\n\r\n"},
        // West of north by less than half a tenth: north, 0, from either side.
        {"just west of north",
         {10, 20, 30, 19.99F},
         "Short Path: 2223.9 km ( 1381.87 mi. )      0 Deg. E of N\r\n"
         "Long Path: 37806.27 km ( 23491.73 mi. )    180 Deg. E of N\r\n\r\n"},
        // Exactly antipodal, and 0.04 km short of it (0.00036 degrees of latitude): the
        // antipodes answer; 0.1 km short of it an ordinary answer, due north across the pole.
        {"antipodes",
         {10, 20, -10, -160},
         "Antipodes, azimuth not defined, distance = 20015 km.\r\n\r\n"},
        {"40 m from the antipodes",
         {10, 20, -9.99964F, -160},
         "Antipodes, azimuth not defined, distance = 20015 km.\r\n\r\n"},
        {"100 m from the antipodes",
         {10, 20, -9.9991F, -160},
         "Short Path: 20015 km ( 12436.74 mi. )      0 Deg. E of N\r\n"
         "Long Path: 20015.19 km ( 12436.86 mi. )    180 Deg. E of N\r\n\r\n"},
        // The pole answer is the one every build gives.
        {"first at the North Pole",
         {90, 0, 40, -74},
         "If entered position is North or South Pole then azimuth is not defined.\r\n"
         "point antenna along second position longitude (short path) or\r\n"
         "Second position longitude + 180 deg. (long path).\r\n"
         "    Short Path: 5559 km.\r\n    Long Path: 34470 km.\r\n\r\n"},
        {"first at the South Pole",
         {-90, 0, 40, -74},
         "If entered position is North or South Pole then azimuth is not defined.\r\n"
         "point antenna along second position longitude (short path) or\r\n"
         "Second position longitude + 180 deg. (long path).\r\n"
         "    Short Path: 14455 km.\r\n    Long Path: 25574 km.\r\n\r\n"},
        // Just inside the pole limit the azimuth is still computed, without a vanishing divisor.
        {"first at 89.99 N",
         {89.99F, 0, 40, -74},
         "Short Path: 5559.4 km ( 3454.48 mi. )      254 Deg. E of N\r\n"
         "Long Path: 34470.73 km ( 21419.12 mi. )    74 Deg. E of N\r\n\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answer_lines(c.positions), c.answer) << c.name;
    }
}

TEST(PreciseBearings, AngleTooLargeIsStillFailureFive) {
    try {
        static_cast<void>(compute_bearing_answer({0, 0, 0, 2e11F}, Arithmetic::precise));
        FAIL() << "no failure";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code(), ILLEGAL_FUNCTION_CALL);
    }
}

// --- The cross-check against GeographicLib ---

// Uniform in [0, 1) from a fixed generator, the same on every standard library.
class Draw {
  public:
    explicit Draw(std::uint64_t seed = 20260315) : generator_(seed) {}
    double uniform() { return static_cast<double>(generator_() >> 11) * 0x1p-53; }
    double between(double low, double high) { return low + (high - low) * uniform(); }
    double log_between(double low, double high) {
        return low * std::exp(std::log(high / low) * uniform());
    }

  private:
    std::mt19937_64 generator_;
};

// The point `km` from (lat, lon) at `azimuth_deg`, on the sphere: its latitude and longitude.
std::pair<double, double> destination(double lat_deg, double lon_deg, double azimuth_deg,
                                      double km) {
    const double to_rad = std::numbers::pi / 180;
    const double lat = lat_deg * to_rad;
    const double azimuth = azimuth_deg * to_rad;
    const double angle = km / RADIUS_KM;
    const double lat2 = std::asin(std::sin(lat) * std::cos(angle) +
                                  std::cos(lat) * std::sin(angle) * std::cos(azimuth));
    const double lon2 = lon_deg + std::atan2(std::sin(azimuth) * std::sin(angle) * std::cos(lat),
                                             std::cos(angle) - std::sin(lat) * std::sin(lat2)) /
                                      to_rad;
    return {lat2 / to_rad, std::remainder(lon2, 360.0)};
}

// The same, with both positions stored as Reals.
Positions along(double lat_deg, double lon_deg, double azimuth_deg, double km) {
    const auto [lat2, lon2] = destination(lat_deg, lon_deg, azimuth_deg, km);
    return {store_real(lat_deg), store_real(lon_deg), store_real(lat2), store_real(lon2)};
}

std::vector<Pair> random_pairs() {
    Draw draw;
    std::vector<Pair> pairs;
    const auto start = [&draw] {
        // Uniform over the sphere, off the pole caps that get the pole answer.
        return std::pair{std::asin(draw.between(-0.99999, 0.99999)) * 180 / std::numbers::pi,
                         draw.between(-180, 180)};
    };
    for (int i = 0; i < 600; ++i) {
        const auto [lat, lon] = start();
        pairs.push_back({"random " + std::to_string(i),
                         along(lat, lon, draw.between(0, 360), draw.log_between(0.1, 20000))});
    }
    for (int i = 0; i < 200; ++i) {
        // Within a few thousandths of a degree of north or south.
        const auto [lat, lon] = start();
        const double azimuth = (i % 2 == 0 ? 0 : 180) + draw.between(-0.003, 0.003);
        pairs.push_back({"near-meridian " + std::to_string(i),
                         along(lat, lon, azimuth, draw.log_between(0.1, 20000))});
    }
    for (int i = 0; i < 200; ++i) {
        // 0.1 km to 50 km short of the antipodes.
        const auto [lat, lon] = start();
        pairs.push_back({"near-antipodal " + std::to_string(i),
                         along(lat, lon, draw.between(0, 360),
                               HALF_CIRCUMFERENCE_KM - draw.log_between(0.1, 50))});
    }
    for (int i = 0; i < 100; ++i) {
        // First positions a few kilometres from a pole, inside the pole limit.
        const double lat = (i % 2 == 0 ? 1 : -1) * draw.between(89.9, 89.989);
        pairs.push_back({"near-pole " + std::to_string(i),
                         along(lat, draw.between(-180, 180), draw.between(0, 360),
                               draw.log_between(0.1, 20000))});
    }
    return pairs;
}

std::vector<Pair> zone_pairs() {
    std::vector<Positions> places;
    std::vector<std::string> names;
    for (const auto& place : test::zone_places()) {
        places.push_back({store_real(place.lat.value()), store_real(place.lon.value()), 0, 0});
        names.push_back(place.name);
    }
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < places.size(); ++i) {
        for (const std::size_t offset : {1U, 7U, 53U, 131U}) {
            const std::size_t j = (i + offset) % places.size();
            pairs.push_back({names[i] + " -> " + names[j],
                             {places[i].lat1, places[i].lon1, places[j].lat1, places[j].lon1}});
        }
    }
    return pairs;
}

TEST(PreciseBearings, AgreesWithGeographicLib) {
    const std::optional<std::string> geod_solve_path = test::find_on_path("GeodSolve");
    if (!geod_solve_path) {
        GTEST_SKIP() << test::missing_reference_program("GeodSolve", "geographiclib-tools");
    }
    std::vector<Pair> pairs = random_pairs();
    const std::vector<Pair> places = zone_pairs();
    ASSERT_GT(places.size(), 800U) << test::ZONE_TABLE;
    pairs.insert(pairs.end(), places.begin(), places.end());
    const auto [shortest, nearest_antipodes] = expect_agreement(
        *geod_solve_path, pairs, [](const Pair& pair) { return answer_lines(pair.positions); });
    // The pairs reach both ends of the range.
    EXPECT_LT(shortest, 0.2);
    EXPECT_LT(nearest_antipodes, 0.2);
}

// --- Positions entered with 6 decimals ---

// The pair of the four words as BR D decodes them.
Pair entered_pair(const std::string& name, const std::vector<std::string>& words) {
    return {name + " (" + words[0] + " " + words[1] + " to " + words[2] + " " + words[3] + ")",
            decode_decimal_entries(words)};
}

// 140 m and 200 m paths whose azimuth, from the entered positions rounded to Reals, is off by
// 0.17 and 0.13 degrees (GeodSolve: 304.43 and 148.47).
const std::vector<std::string> POLAR_WORDS = {"-89.035979", "-30.396955", "-89.035251",
                                              "-30.459992"};
const std::vector<std::string> VICTORIA_WORDS = {"-38.732172", "143.729081", "-38.733694",
                                                 "143.730278"};

TEST(PreciseBearings, ShortPathsFromEnteredDecimals) {
    EXPECT_EQ(answer_lines(decode_decimal_entries(POLAR_WORDS)),
              "Short Path: .1 km ( .09 mi. )              304.4 Deg. E of N\r\n"
              "Long Path: 40030.03 km ( 24873.51 mi. )    124.4 Deg. E of N\r\n\r\n");
    EXPECT_EQ(answer_lines(decode_decimal_entries(VICTORIA_WORDS)),
              "Short Path: .2 km ( .12 mi. )              148.5 Deg. E of N\r\n"
              "Long Path: 40029.98 km ( 24873.47 mi. )    328.5 Deg. E of N\r\n\r\n");
}

// Seeded pairs from 100 m to 20 000 km, first positions off the pole caps, every position
// typed with 6 decimals as a user enters it.
std::vector<Pair> entered_random_pairs() {
    Draw draw{20261225};
    std::vector<Pair> pairs;
    const auto typed = [](double degrees) {
        char word[32];
        std::snprintf(word, sizeof word, "%.6f", degrees);
        return std::string(word);
    };
    for (int i = 0; i < 1500; ++i) {
        const double lat = std::asin(draw.between(-0.99999, 0.99999)) * 180 / std::numbers::pi;
        const double lon = draw.between(-180, 180);
        const auto [lat2, lon2] =
            destination(lat, lon, draw.between(0, 360), draw.log_between(0.1, 20000));
        pairs.push_back(entered_pair("entered " + std::to_string(i),
                                     {typed(lat), typed(lon), typed(lat2), typed(lon2)}));
    }
    return pairs;
}

TEST(PreciseBearings, EnteredDecimalsAgreeWithGeographicLib) {
    const std::optional<std::string> geod_solve_path = test::find_on_path("GeodSolve");
    if (!geod_solve_path) {
        GTEST_SKIP() << test::missing_reference_program("GeodSolve", "geographiclib-tools");
    }
    std::vector<Pair> pairs = entered_random_pairs();
    pairs.push_back(entered_pair("polar", POLAR_WORDS));
    pairs.push_back(entered_pair("Victoria", VICTORIA_WORDS));
    const auto [shortest, nearest_antipodes] = expect_agreement(
        *geod_solve_path, pairs, [](const Pair& pair) { return answer_lines(pair.positions); });
    EXPECT_LT(shortest, 0.2);
    EXPECT_LT(nearest_antipodes, HALF_CIRCUMFERENCE_KM - 19000);
}

}  // namespace
}  // namespace qeltra
