// SPDX-License-Identifier: GPL-3.0-or-later
// Locators against an outside reference: the cell centres of locators of 2 to 10 characters
// and the 10-character locators of positions against Hamlib's rotctl, whose locator2longlat
// gives the centre of the cell (`rotctl -m 1 l JJ00` is 1 0.5).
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

#include "geodesy/grid_locator.h"
#include "geodesy/sample_locators.h"
#include "geodesy/zone_table.h"
#include "process/program_on_path.h"

namespace qeltra {
namespace {

TEST(GridReference, CellCentresAgreeWithHamlib) {
    const std::optional<std::string> rotctl = test::find_on_path("rotctl");
    if (!rotctl) {
        GTEST_SKIP() << "rotctl (Debian package libhamlib-utils) is not installed";
    }
    const std::vector<std::string> all = test::sample_locators();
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

}  // namespace
}  // namespace qeltra
