// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-check of the bearing and range answer on real places, against GeographicLib.
//
// Pairs of locations from the time-zone table (ISO 6709 coordinates) go through the answer and
// through `GeodSolve -i -e 6371000 0`, the inverse geodesic on a sphere of the same radius.
// Both see the same float positions. The answer's float arithmetic loses the distance where
// the cosine of the central angle changes slowly, near 0 and near the antipodes, so the
// distance bound grows as 1 / sin of the central angle; pairs closer than 100 km or within
// 100 km of the antipodes are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "geodesy/geod_solve.h"
#include "geodesy/great_circle.h"
#include "geodesy/zone_table.h"
#include "process/program_on_path.h"

namespace qeltra {
namespace {

constexpr double RADIUS_KM = 6371;
constexpr double HALF_CIRCUMFERENCE_KM = std::numbers::pi * RADIUS_KM;
// Pairs nearer than this to each other or to the antipodes are not compared.
constexpr double MARGIN_KM = 100;
// The shown distance is cut to tenths; this also covers the float distance itself.
constexpr double CUT_KM = 0.1;
// Central-angle error, in radians times sin of the angle: two units in the last place of a
// stored cosine near 1 (2^-23 is 1.19e-7), for the rounding of the stored cosine.
constexpr double COSINE_ERROR = 1.2e-7;
// The azimuth is rounded to tenths (0.05) and clamped to north or south within 0.08 degrees.
constexpr double AZIMUTH_BOUND_DEG = 0.15;
// Each place is paired with the places this many rows further on in the table.
constexpr std::size_t PAIR_OFFSETS[] = {1, 7, 53, 131};

struct Place {
    std::string name;
    Real lat;
    Real lon;
};

std::vector<Place> zone_places() {
    std::vector<Place> places;
    for (const auto& place : test::zone_places()) {
        // North and east positive, stored as the program stores a decoded entry.
        places.push_back(
            {place.name, store_real(place.lat.value()), store_real(place.lon.value())});
    }
    return places;
}

using Reference = test::GeodSolveAnswer;

// Runs GeodSolve (at `geod_solve`) once over all pairs; the float positions are printed with 9
// significant digits, which read back to the same floats.
std::vector<Reference> reference_answers(const std::string& geod_solve,
                                         const std::vector<std::pair<Place, Place>>& pairs) {
    const std::string input_name = ::testing::TempDir() + "great_circle_pairs.txt";
    {
        std::ofstream input(input_name);
        char line[128];
        for (const auto& [from, to] : pairs) {
            std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g\n", static_cast<double>(from.lat),
                          static_cast<double>(from.lon), static_cast<double>(to.lat),
                          static_cast<double>(to.lon));
            input << line;
        }
    }
    const std::vector<Reference> answers = test::geod_solve_inverse(geod_solve, input_name, {});
    std::remove(input_name.c_str());
    return answers;
}

struct Worst {
    double deviation = 0;
    std::string pair;
    void note(double value, const std::string& name) {
        if (value > deviation) {
            deviation = value;
            pair = name;
        }
    }
};

TEST(GreatCircleReference, AgreesWithGeographicLibOnTimeZonePlaces) {
    const std::optional<std::string> geod_solve = test::find_on_path("GeodSolve");
    if (!geod_solve) {
        GTEST_SKIP() << test::missing_reference_program("GeodSolve", "geographiclib-tools");
    }
    const std::vector<Place> places = zone_places();
    ASSERT_GT(places.size(), 200U) << test::ZONE_TABLE;
    std::vector<std::pair<Place, Place>> pairs;
    for (std::size_t i = 0; i < places.size(); ++i) {
        for (const std::size_t offset : PAIR_OFFSETS) {
            pairs.emplace_back(places[i], places[(i + offset) % places.size()]);
        }
    }
    const std::vector<Reference> references = reference_answers(*geod_solve, pairs);
    ASSERT_EQ(references.size(), pairs.size());

    Worst short_km;
    Worst long_km;
    Worst short_ratio;  // deviation over its bound
    Worst long_ratio;
    Worst azimuth;
    int compared = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [from, to] = pairs[i];
        const Reference& ref = references[i];
        if (ref.s12_km < MARGIN_KM || ref.s12_km > HALF_CIRCUMFERENCE_KM - MARGIN_KM) {
            continue;
        }
        ++compared;
        const std::string name = from.name + " -> " + to.name;
        const BearingAnswer answer = compute_bearing_answer({from.lat, from.lon, to.lat, to.lon});
        ASSERT_EQ(answer.kind, BearingAnswer::Kind::paths) << name;
        const double short_path = answer.short_km;
        const double long_path = answer.long_km;
        const double short_az = answer.short_az;

        const double angle_error = COSINE_ERROR / std::sin(ref.s12_km / RADIUS_KM);
        const double bound = CUT_KM + RADIUS_KM * angle_error;
        const double short_deviation = std::fabs(short_path - ref.s12_km);
        const double long_deviation =
            std::fabs(long_path - (2 * HALF_CIRCUMFERENCE_KM - ref.s12_km));
        double az_deviation = std::fmod(std::fabs(short_az - ref.azi1), 360.0);
        az_deviation = std::min(az_deviation, 360 - az_deviation);
        EXPECT_LE(short_deviation, bound) << name << ": " << short_path << " vs " << ref.s12_km;
        EXPECT_LE(long_deviation, bound) << name << ": " << long_path;
        EXPECT_LE(az_deviation, AZIMUTH_BOUND_DEG)
            << name << ": " << short_az << " vs " << ref.azi1 << " at " << ref.s12_km << " km";

        short_km.note(short_deviation, name);
        long_km.note(long_deviation, name);
        short_ratio.note(short_deviation / bound, name);
        long_ratio.note(long_deviation / bound, name);
        azimuth.note(az_deviation, name);
    }
    EXPECT_GE(compared, 300);

    std::cout << "compared " << compared << " pairs of " << pairs.size() << "\n";
    for (const auto& [label, worst] :
         {std::pair{"short path km", &short_km}, std::pair{"long path km", &long_km},
          std::pair{"short path / bound", &short_ratio},
          std::pair{"long path / bound", &long_ratio}, std::pair{"azimuth deg", &azimuth}}) {
        std::cout << "largest " << label << " deviation: " << worst->deviation << " ("
                  << worst->pair << ")\n";
        ::testing::Test::RecordProperty(std::string("largest ") + label,
                                        std::to_string(worst->deviation) + " " + worst->pair);
    }
}

}  // namespace
}  // namespace qeltra
