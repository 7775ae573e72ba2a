// SPDX-License-Identifier: GPL-3.0-or-later
// GeodSolve, GeographicLib's geodesic tool, as the reference the bearing and range answer is
// checked against: its inverse problem on a sphere of the program's radius, 6371 km.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "process/process.h"
#include "process/program_on_path.h"

namespace qeltra::test {

// One answer of the inverse problem, in GeographicLib's names: azi1 is the azimuth at the first
// point, in degrees; s12 the distance, here in km.
struct GeodSolveAnswer {
    double azi1;
    double s12_km;
};

// Runs GeodSolve (the program at `program`) on the inverse problem over the file `input`, one
// pair "lat1 lon1 lat2 lon2" a line, with `options` after the sphere (its output precision, say).
// Its answers are read up to the first line that does not start with three numbers.
inline std::vector<GeodSolveAnswer> geod_solve_inverse(const std::string& program,
                                                       const std::string& input,
                                                       const std::vector<std::string>& options) {
    std::vector<std::string> words = {"GeodSolve", "-i", "-e", "6371000", "0"};
    words.insert(words.end(), options.begin(), options.end());
    const process::Result result = run_tool(program, words, input);
    std::vector<GeodSolveAnswer> answers;
    double azi1 = 0;
    double azi2 = 0;
    double s12 = 0;
    int used = 0;
    for (const char* at = result.output.c_str();
         std::sscanf(at, "%lf %lf %lf%n", &azi1, &azi2, &s12, &used) == 3; at += used) {
        answers.push_back({azi1, s12 / 1000});
    }
    return answers;
}

}  // namespace qeltra::test
