// SPDX-License-Identifier: GPL-3.0-or-later
// The grid verbs against outside references: the cell centres of locators of 2 to 10
// characters and the 10-character locators of positions against Hamlib's rotctl, whose
// locator2longlat gives the centre of the cell (`rotctl -m 1 l JJ00` is 1 0.5), and BR G's path
// lines against GeographicLib's GeodSolve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "answers/grid_answer.h"
#include "geodesy/grid_locator.h"
#include "geodesy/precise_great_circle.h"
#include "geodesy/zone_table.h"
#include "path_agreement.h"
#include "platform/memory_file_system.h"
#include "process/program_on_path.h"

namespace qeltra {
namespace {

// Locators of every length: the grid's corners and edges, and a sweep over the fields whose
// other characters run through their ranges.
std::vector<std::string> locators() {
    std::vector<std::string> all = {"AA00AA00AA", "RR99XX99XX", "AR09AX09AX", "RA90XA90XA",
                                    "JJ00AA00AA", "II99XX99XX", "AJ00AA",     "RJ99XX",
                                    "JR09XX",     "IA90AA",     "JO55WW",     "JO65FR12AB"};
    const std::string fields = "ABCDEFGHIJKLMNOPQR";
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWX";
    for (std::size_t f = 0; f < fields.size(); ++f) {
        for (std::size_t n = 0; n < 24; n += 3) {
            const std::string locator = {fields[f],
                                         fields[(f * 5 + n) % 18],
                                         static_cast<char>('0' + n % 10),
                                         static_cast<char>('0' + (f + n) % 10),
                                         letters[(f + n) % 24],
                                         letters[23 - n],
                                         static_cast<char>('0' + (9 - n % 10)),
                                         static_cast<char>('0' + f % 10),
                                         letters[n],
                                         letters[(f * 3) % 24]};
            const std::size_t length = 2 + 2 * ((f + n / 3) % 5);
            all.push_back(locator.substr(0, length));
        }
    }
    return all;
}

TEST(GridReference, CellCentresAgreeWithHamlib) {
    const std::optional<std::string> rotctl = test::find_on_path("rotctl");
    if (!rotctl) {
        GTEST_SKIP() << "rotctl (Debian package libhamlib-utils) is not installed";
    }
    const std::vector<std::string> all = locators();
    const std::string input_name = ::testing::TempDir() + "grid_reference_locators.txt";
    {
        std::ofstream input(input_name);
        for (const std::string& locator : all) {
            input << "l " << locator << "\n";
        }
    }
    const process::Result answered =
        test::run_tool(*rotctl, {"rotctl", "-m", "1", "-"}, input_name);
    std::remove(input_name.c_str());
    ASSERT_NE(answered.ending, process::Ending::not_started) << answered.failure;
    // Each answer: "l LOCATOR lon" and "lat", East and North positive, to 6 decimals.
    std::istringstream words(answered.output);
    std::size_t checked = 0;
    for (std::string word; words >> word;) {
        std::string locator;
        double lon = 0;
        double lat = 0;
        if (word != "l" || !(words >> locator >> lon >> lat)) {
            continue;
        }
        ASSERT_LT(checked, all.size());
        EXPECT_EQ(locator, all[checked]);
        const CellCentre centre = cell_centre(all[checked]);
        EXPECT_NEAR(centre.lon, lon, 5.1e-7) << locator;
        EXPECT_NEAR(centre.lat, lat, 5.1e-7) << locator;
        ++checked;
    }
    EXPECT_EQ(checked, all.size()) << answered.output;
}

// Positions closer than this to an edge of the smallest cells are left to either side.
constexpr double EDGE_MARGIN_DEG = 1e-6;

bool near_edge(double degrees_from_start, double cells_per_degree) {
    const double cells = degrees_from_start * cells_per_degree;
    const double from_edge = cells - std::floor(cells);
    return std::min(from_edge, 1 - from_edge) / cells_per_degree < EDGE_MARGIN_DEG;
}

TEST(GridReference, ExtendedLocatorsOfRealPlacesAgreeWithHamlib) {
    const std::optional<std::string> rotctl = test::find_on_path("rotctl");
    if (!rotctl) {
        GTEST_SKIP() << "rotctl (Debian package libhamlib-utils) is not installed";
    }
    std::vector<std::pair<double, double>> places;
    for (const test::ZonePlace& place : test::zone_places()) {
        // The table's whole minutes fall on cell edges (a minute is 96 cells of latitude):
        // each place is moved by three tenths of a cell of each axis.
        const double lat = place.lat.value() + 0.3 / 5760;
        const double lon = place.lon.value() + 0.3 / 2880;
        if (!near_edge(lon + 180, 2880) && !near_edge(lat + 90, 5760)) {
            places.emplace_back(lat, lon);
        }
    }
    ASSERT_GT(places.size(), 150U) << test::ZONE_TABLE;
    const std::string input_name = ::testing::TempDir() + "grid_reference_places.txt";
    {
        std::ofstream input(input_name);
        char line[96];
        for (const auto& [lat, lon] : places) {
            std::snprintf(line, sizeof line, "L %.9f %.9f 10\n", lon, lat);
            input << line;
        }
    }
    const process::Result answered =
        test::run_tool(*rotctl, {"rotctl", "-m", "1", "-"}, input_name);
    std::remove(input_name.c_str());
    ASSERT_NE(answered.ending, process::Ending::not_started) << answered.failure;
    // Each answer ends with the 10-character locator.
    std::vector<std::string> reference;
    std::istringstream lines(answered.output);
    for (std::string line; std::getline(lines, line);) {
        const auto last = line.find_last_of(' ');
        if (line.rfind("L ", 0) == 0 && last != std::string::npos) {
            reference.push_back(line.substr(last + 1));
        }
    }
    ASSERT_EQ(reference.size(), places.size()) << answered.output;
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(extended_locator_of(places[i].first, places[i].second), reference[i])
            << places[i].first << " " << places[i].second;
    }
}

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
    const std::vector<std::string> all = locators();
    std::vector<test::Pair> pairs;
    std::vector<std::string> replies;
    // The pairs whose answer is too close or antipodal, and the answer's first line.
    std::vector<test::Pair> fixed_pairs;
    std::vector<std::string> fixed_lines;
    const auto add = [&](const std::string& from, const std::string& to) {
        const CellCentre a = cell_centre(from);
        const CellCentre b = cell_centre(to);
        Positions positions;
        positions.entered = PrecisePositions{a.lat, a.lon, b.lat, b.lon};
        const std::string reply = grid_reply(from, to);
        const auto answer_at = reply.find("\r\n\r\n") + 4;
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
            if (to.substr(0, 2) != all[i].substr(0, 2) || to.size() != all[i].size()) {
                add(all[i], to);
            }
        }
    }
    for (const auto& [from, to] :
         {std::pair{"JO65FR12AB", "JO65FR12AC"}, std::pair{"JO65FR12AB", "JO65FR13AB"},
          std::pair{"RR99XX99XX", "AR09AX09AX"}}) {
        add(from, to);
    }
    std::size_t index = 0;
    test::expect_agreement(*geod_solve, pairs, [&](const test::Pair&) { return replies[index++]; });
    EXPECT_EQ(index, pairs.size());

    // The fixed answers only where GeodSolve puts the points within 0.05 km of each other or
    // of the antipodes; the corner cells at the poles have both.
    const std::vector<test::Reference> references = test::geod_solve(*geod_solve, fixed_pairs);
    ASSERT_EQ(references.size(), fixed_pairs.size());
    std::size_t too_close = 0;
    for (std::size_t i = 0; i < fixed_pairs.size(); ++i) {
        const double km = references[i].s12_km;
        if (fixed_lines[i] == "Points appear to be too close to compute") {
            EXPECT_LT(km, PRECISE_CLOSENESS_KM) << fixed_pairs[i].name;
            ++too_close;
        } else {
            EXPECT_EQ(fixed_lines[i], "Antipodes, azimuth not defined, distance = 20015 km.");
            EXPECT_LT(test::PATH_HALF_CIRCUMFERENCE_KM - km, PRECISE_CLOSENESS_KM)
                << fixed_pairs[i].name;
        }
    }
    EXPECT_GT(too_close, 0U);
    EXPECT_GT(fixed_pairs.size(), too_close);
}

}  // namespace
}  // namespace qeltra
