// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-check of both locator conversions on real places, against Hamlib's rotctl.
//
// For every location of the time-zone table (ISO 6709 coordinates), BR L must give the same
// locator as `rotctl -m 1 L lon lat 6`, except within 1e-4 degrees of a subsquare edge, where
// the program's float arithmetic may fall on the other side; and BR C of that locator must land
// inside the subsquare. rotctl takes East positive; BR L takes West positive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "geodesy/zone_table.h"
#include "process/process.h"
#include "process/program_on_path.h"
#include "scenario.h"

namespace qeltra::test {
namespace {

// Positions closer than this to a subsquare edge are left out of the comparison.
constexpr double EDGE_MARGIN_DEG = 1e-4;

double edge_distance(double value, double cells_per_degree) {
    const double cells = value * cells_per_degree;
    const double from_edge = cells - std::floor(cells);
    return std::min(from_edge, 1 - from_edge) / cells_per_degree;
}

// The degrees and minutes words of BR L for one axis: a minus on the degrees, or on the
// minutes when the degrees are 0.
std::pair<std::string, std::string> entry_words(int sign, int deg, double min) {
    char minutes[32];
    std::snprintf(minutes, sizeof minutes, "%s%.6f", sign < 0 && deg == 0 ? "-" : "", min);
    return {(sign < 0 && deg != 0 ? "-" : "") + std::to_string(deg), minutes};
}

std::string reply_of(const WorkingDirectory& work, const std::string& command) {
    const ProgramResult result = run_program(QELTRA_PROGRAM, {command}, work.path());
    EXPECT_EQ(result.exit_status, 0) << command;
    return read_file(work.path() / "7.OUT");
}

TEST(LocatorReference, AgreesWithHamlibOnRealPlaces) {
    const std::optional<std::string> rotctl = find_on_path("rotctl");
    if (!rotctl) {
        GTEST_SKIP() << missing_reference_program("rotctl", "libhamlib-utils");
    }
    std::vector<ZonePlace> places;
    for (const ZonePlace& place : zone_places()) {
        // Minutes above 59.99 are refused by design; edges are left to the float arithmetic.
        if (place.lat.minutes <= 59.99 && place.lon.minutes <= 59.99 &&
            edge_distance(place.lon.value() + 180, 12) >= EDGE_MARGIN_DEG &&
            edge_distance(place.lat.value() + 90, 24) >= EDGE_MARGIN_DEG) {
            places.push_back(place);
        }
    }
    ASSERT_GT(places.size(), 150U) << "the time-zone table is missing or unreadable";

    WorkingDirectory work;
    std::string commands;
    for (const ZonePlace& place : places) {
        char command[96];
        std::snprintf(command, sizeof command, "L %.6f %.6f 6\n", place.lon.value(),
                      place.lat.value());
        commands += command;
    }
    write_file(work.path() / "rotctl.in", commands);
    const process::Result answered =
        run_tool(*rotctl, {"rotctl", "-m", "1", "-"}, (work.path() / "rotctl.in").string());
    ASSERT_NE(answered.ending, process::Ending::not_started) << answered.failure;
    std::vector<std::string> reference;
    std::istringstream lines(answered.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, last;
        while (words >> word) {
            last = word;
        }
        if (last.size() == 6) {
            reference.push_back(last);
        }
    }
    ASSERT_EQ(reference.size(), places.size()) << "rotctl did not answer every position";

    for (std::size_t i = 0; i < places.size(); ++i) {
        const ZonePlace& place = places[i];
        SCOPED_TRACE(place.name);
        const auto [lat_deg, lat_min] =
            entry_words(place.lat.sign, place.lat.degrees, place.lat.minutes);
        // West positive: the East of ISO 6709 takes the minus sign.
        const auto [lon_deg, lon_min] =
            entry_words(-place.lon.sign, place.lon.degrees, place.lon.minutes);
        const std::string encoded =
            reply_of(work, "@7 [T] *L " + lat_deg + " " + lat_min + " " + lon_deg + " " + lon_min);
        const auto at = encoded.find("The Gridlocator is ");
        ASSERT_NE(at, std::string::npos) << encoded;
        const std::string locator = encoded.substr(at + 19, 6);
        EXPECT_EQ(locator, reference[i]);

        // BR C: the answer lies inside the subsquare (minutes are shown to hundredths).
        const std::string decoded = reply_of(work, "@7 [T] *C " + locator);
        char echoed[8] = {};
        double lon_d = 0, lon_m = 0, lat_d = 0, lat_m = 0;
        char lon_side = 0, lat_side = 0;
        ASSERT_EQ(std::sscanf(decoded.c_str(), "%6s = %lf DEG %lf MIN %c LONG %lf DEG %lf MIN %c",
                              echoed, &lon_d, &lon_m, &lon_side, &lat_d, &lat_m, &lat_side),
                  7)
            << decoded;
        const double lon_east = (lon_side == 'W' ? -1 : 1) * (lon_d + lon_m / 60);
        const double lat_north = (lat_side == 'S' ? -1 : 1) * (lat_d + lat_m / 60);
        const auto c = [&](int n) {
            return static_cast<double>(locator[static_cast<std::size_t>(n)]);
        };
        const double west = (c(0) - 'A') * 20 + (c(2) - '0') * 2 + (c(4) - 'A') / 12 - 180;
        const double south = (c(1) - 'A') * 10 + (c(3) - '0') + (c(5) - 'A') / 24 - 90;
        EXPECT_GT(lon_east, west) << decoded;
        EXPECT_LT(lon_east, west + 1.0 / 12) << decoded;
        EXPECT_GT(lat_north, south) << decoded;
        EXPECT_LT(lat_north, south + 1.0 / 24) << decoded;
    }
}

}  // namespace
}  // namespace qeltra::test
