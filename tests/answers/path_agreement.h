// SPDX-License-Identifier: GPL-3.0-or-later
// The path lines of an answer (BR Y's, BR G's) against GeographicLib's GeodSolve on the sphere of
// the program's radius: every distance and azimuth within the rounding of its display.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/geod_solve.h"
#include "geodesy/positions.h"

namespace qeltra::test {

inline constexpr double PATH_HALF_CIRCUMFERENCE_KM = std::numbers::pi * 6371;
inline constexpr double PATH_KM_PER_MILE = 1.609344;

struct Pair {
    std::string name;
    Positions positions;
};

using Reference = GeodSolveAnswer;

// GeodSolve's inverse problem (the program at `program`) on the sphere of the same radius, once
// for all pairs. It reads the positions as doubles, so they are printed to 17 decimals, with no
// exponent, which GeodSolve would read as the hemisphere E: the very values the answer computes
// from (the entered ones, or the Reals), which at 100 m matter to the azimuth's tenths. The
// input file is named for the running test, so that
// tests run side by side each have their own.
inline std::vector<Reference> geod_solve(const std::string& program,
                                         const std::vector<Pair>& pairs) {
    const std::string input_name = ::testing::TempDir() + "pairs_of_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                   ".txt";
    {
        std::ofstream input(input_name);
        char line[128];
        for (const Pair& pair : pairs) {
            const PrecisePositions p = positions_in_double(pair.positions);
            std::snprintf(line, sizeof line, "%.17f %.17f %.17f %.17f\n", p.lat1, p.lon1, p.lat2,
                          p.lon2);
            input << line;
        }
    }
    const std::vector<Reference> references = geod_solve_inverse(program, input_name, {"-p", "6"});
    std::remove(input_name.c_str());
    return references;
}

struct PathLine {
    double km = std::nan("");
    double miles = std::nan("");
    double azimuth = std::nan("");
};

inline PathLine path_line(const std::string& answer, const char* format) {
    PathLine line;
    if (std::sscanf(answer.c_str(), format, &line.km, &line.miles, &line.azimuth) != 3) {
        line.km = std::nan("");
    }
    return line;
}

// One unit in the seventh significant digit: the finest step the number layout prints.
inline double seventh_digit(double value) {
    return std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 6);
}

// Shown within half the step it is rounded to, and one unit of its seventh digit for the
// Real it is stored as and the digits printed.
inline void expect_shown(double shown, double reference, double half_step,
                         const std::string& what) {
    EXPECT_LE(std::fabs(shown - reference), half_step + seventh_digit(reference))
        << what << ": shown " << shown << ", reference " << reference;
}

inline double azimuth_difference(double a, double b) {
    const double difference = std::fabs(std::remainder(a - b, 360.0));
    return difference;
}

// Every pair's answer within what its rounding allows of GeodSolve's (the program at
// `program`): distances in full, an azimuth within 0.05 of the reference, as a tenth rounded
// from it can be, and a little more for the digits GeodSolve prints. Returns the shortest
// distance and the nearest to the antipodes among the references.
inline std::pair<double, double> expect_agreement(
    const std::string& program, const std::vector<Pair>& pairs,
    const std::function<std::string(const Pair&)>& answer_of) {
    const std::vector<Reference> references = geod_solve(program, pairs);
    if (references.size() != pairs.size()) {
        ADD_FAILURE() << "GeodSolve answered " << references.size() << " of " << pairs.size();
        return {0, 0};
    }
    constexpr double AZIMUTH_BOUND = 0.05 + 1e-6;
    double shortest = PATH_HALF_CIRCUMFERENCE_KM;
    double nearest_antipodes = PATH_HALF_CIRCUMFERENCE_KM;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Pair& pair = pairs[i];
        const Reference& ref = references[i];
        const std::string answer = answer_of(pair);
        const PathLine short_path =
            path_line(answer, "Short Path: %lf km ( %lf mi. ) %lf Deg. E of N");
        const auto long_at = answer.find("\r\nLong Path:");
        if (long_at == std::string::npos) {
            ADD_FAILURE() << pair.name << "\n" << answer;
            continue;
        }
        const PathLine long_path =
            path_line(answer.substr(long_at + 2), "Long Path: %lf km ( %lf mi. ) %lf Deg. E of N");
        if (std::isnan(short_path.km) || std::isnan(long_path.km)) {
            ADD_FAILURE() << pair.name << "\n" << answer;
            continue;
        }

        const double long_km = 2 * PATH_HALF_CIRCUMFERENCE_KM - ref.s12_km;
        expect_shown(short_path.km, ref.s12_km, 0.05, pair.name + " short km");
        expect_shown(short_path.miles, ref.s12_km / PATH_KM_PER_MILE, 0.005,
                     pair.name + " short miles");
        expect_shown(long_path.km, long_km, 0, pair.name + " long km");
        expect_shown(long_path.miles, long_km / PATH_KM_PER_MILE, 0, pair.name + " long miles");
        EXPECT_LE(azimuth_difference(short_path.azimuth, ref.azi1), AZIMUTH_BOUND)
            << pair.name << ": short path " << short_path.azimuth << " vs " << ref.azi1;
        EXPECT_LE(azimuth_difference(long_path.azimuth, ref.azi1 + 180), AZIMUTH_BOUND)
            << pair.name << ": long path " << long_path.azimuth << " vs " << ref.azi1;
        EXPECT_TRUE(short_path.azimuth >= 0 && short_path.azimuth < 360 && long_path.azimuth >= 0 &&
                    long_path.azimuth < 360)
            << pair.name << "\n"
            << answer;
        shortest = std::min(shortest, ref.s12_km);
        nearest_antipodes = std::min(nearest_antipodes, PATH_HALF_CIRCUMFERENCE_KM - ref.s12_km);
    }
    return {shortest, nearest_antipodes};
}

}  // namespace qeltra::test
