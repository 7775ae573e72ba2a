// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/grid_locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "geodesy/contest_distance.h"

namespace qeltra {
namespace {

// The smallest cells: 1/2880 degree of longitude, 1/5760 of latitude.
constexpr double LON_CELL = 1.0 / 2880;
constexpr double LAT_CELL = 1.0 / 5760;

TEST(GridLocator, FaultNamesTheLengthOrTheFirstCharacterOutOfItsRange) {
    for (const char* text :
         {"", "J", "JO5", "JO55W", "JO55WW1", "JO55WW12A", "JO55WW12AB1", "JO55WW12AB12"}) {
        const auto fault = locator_fault(text);
        ASSERT_TRUE(fault) << text;
        EXPECT_EQ(fault->kind, LocatorFault::Kind::length) << text;
    }
    // Position by position, the characters just below and just above its range.
    struct Case {
        const char* text;
        std::size_t position;
        char first, last;
    };
    const Case cases[] = {
        {"@O55WW12AB", 1, 'A', 'R'},
        {"SO55WW12AB", 1, 'A', 'R'},
        {"J@55WW12AB", 2, 'A', 'R'},
        {"JS55WW12AB", 2, 'A', 'R'},
        {"JO/5WW12AB", 3, '0', '9'},
        {"JO:5WW12AB", 3, '0', '9'},
        {"JO5/WW12AB", 4, '0', '9'},
        {"JO5:WW12AB", 4, '0', '9'},
        {"JO55@W12AB", 5, 'A', 'X'},
        {"JO55YW12AB", 5, 'A', 'X'},
        {"JO55W@12AB", 6, 'A', 'X'},
        {"JO55WY12AB", 6, 'A', 'X'},
        {"JO55WW/2AB", 7, '0', '9'},
        {"JO55WW:2AB", 7, '0', '9'},
        {"JO55WW1/AB", 8, '0', '9'},
        {"JO55WW1:AB", 8, '0', '9'},
        {"JO55WW12@B", 9, 'A', 'X'},
        {"JO55WW12YB", 9, 'A', 'X'},
        {"JO55WW12A@", 10, 'A', 'X'},
        {"JO55WW12AY", 10, 'A', 'X'},
        // Lower case and 8-bit bytes are outside every range; the first fault is named.
        {"jo55", 1, 'A', 'R'},
        {"J\xcf", 2, 'A', 'R'},
        {"JO5AWY", 4, '0', '9'},
    };
    for (const Case& c : cases) {
        const auto fault = locator_fault(c.text);
        ASSERT_TRUE(fault) << c.text;
        EXPECT_EQ(fault->kind, LocatorFault::Kind::character) << c.text;
        EXPECT_EQ(fault->position, c.position) << c.text;
        EXPECT_EQ(fault->first, c.first) << c.text;
        EXPECT_EQ(fault->last, c.last) << c.text;
    }
    for (const char* text : {"AA", "RR", "JO65", "AA00AA", "RR99XX", "JO65FR12", "AA00AA00AA",
                             "RR99XX99XX", "JO65FR12AB"}) {
        EXPECT_FALSE(locator_fault(text)) << text;
    }
}

TEST(GridLocator, CentresOfTheEdgeCells) {
    struct Case {
        const char* locator;
        double lat, lon;
    };
    const Case cases[] = {
        // The corner cells of the grid, and of field JJ.
        {"AA00AA00AA", -90 + LAT_CELL / 2, -180 + LON_CELL / 2},
        {"RR99XX99XX", 90 - LAT_CELL / 2, 180 - LON_CELL / 2},
        {"AR09AX09AX", 90 - LAT_CELL / 2, -180 + LON_CELL / 2},
        {"RA90XA90XA", -90 + LAT_CELL / 2, 180 - LON_CELL / 2},
        {"JJ00AA00AA", LAT_CELL / 2, LON_CELL / 2},
        {"JJ99XX99XX", 10 - LAT_CELL / 2, 20 - LON_CELL / 2},
        {"II99XX99XX", -LAT_CELL / 2, -LON_CELL / 2},
        // Fields and squares: the centre of the whole area, 4 characters included.
        {"AA", -85, -170},
        {"RR", 85, 170},
        {"JJ", 5, 10},
        {"JJ00", 0.5, 1},
        {"JO65", 55.5, 13},
        // The rows at the poles, and the date line from either side.
        {"JR09XX", 90 - 1.0 / 48, 2 - 1.0 / 24},
        {"IA90AA", -90 + 1.0 / 48, -2 + 1.0 / 24},
        {"AJ00AA", 0 + 1.0 / 48, -180 + 1.0 / 24},
        {"RJ99XX", 10 - 1.0 / 48, 180 - 1.0 / 24},
        {"JO65FR12AB", 55 + 17.0 / 24 + 2.0 / 240 + 1.5 * LAT_CELL,
         12 + 5.0 / 12 + 1.0 / 120 + 0.5 * LON_CELL},
    };
    for (const Case& c : cases) {
        const CellCentre centre = cell_centre(c.locator);
        EXPECT_NEAR(centre.lat, c.lat, 1e-12) << c.locator;
        EXPECT_NEAR(centre.lon, c.lon, 1e-12) << c.locator;
    }
}

// Every cell's centre lies in the cell: its extended locator begins with the locator, and for
// 10 characters is the locator.
TEST(GridLocator, ExtendedLocatorOfACentreIsInItsCell) {
    const std::string fields = "ABCDEFGHIJKLMNOPQR";
    const std::string subsquares = "ABCDEFGHIJKLMNOPQRSTUVWX";
    int checked = 0;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        for (std::size_t n = 0; n < subsquares.size(); n += 5) {
            const char field_lon = fields[f];
            const char field_lat = fields[(f * 7 + n) % fields.size()];
            const char digit = static_cast<char>('0' + (f + n) % 10);
            const char letter = subsquares[(n + f) % subsquares.size()];
            const char other = subsquares[subsquares.size() - 1 - n];
            const std::string locator = {field_lon, field_lat, digit, '9',   letter,
                                         other,     '0',       digit, other, letter};
            for (std::size_t length = 2; length <= 10; length += 2) {
                const std::string part = locator.substr(0, length);
                const CellCentre centre = cell_centre(part);
                EXPECT_EQ(extended_locator_of(centre.lat, centre.lon).substr(0, length), part);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 18 * 5 * 5);
}

TEST(GridLocator, ExtendedLocatorAtEdgesAndLimits) {
    // A position on an edge belongs to the cell north or east of it.
    EXPECT_EQ(extended_locator_of(51.5, 0), "JO01AM00AA");
    EXPECT_EQ(extended_locator_of(0, 0), "JJ00AA00AA");
    EXPECT_EQ(extended_locator_of(-LAT_CELL / 4, -LON_CELL / 4), "II99XX99XX");
    // The last cells take the limits themselves.
    EXPECT_EQ(extended_locator_of(90, 180), "RR99XX99XX");
    EXPECT_EQ(extended_locator_of(-90, -180), "AA00AA00AA");
    // 42 21.5 N 71 3.7 W (FN42LI), as Hamlib gives it.
    EXPECT_EQ(extended_locator_of(42 + 21.5 / 60, -(71 + 3.7 / 60)), "FN42LI26OA");
}

// The law of cosines written independently: the haversine form in long double, at 111.2 km a
// degree of central angle.
long double rule_km(const CellCentre& a, const CellCentre& b) {
    const long double to_rad = std::numbers::pi_v<long double> / 180;
    const long double half_lat = (b.lat - a.lat) * to_rad / 2;
    const long double half_lon = (b.lon - a.lon) * to_rad / 2;
    const long double h = std::sin(half_lat) * std::sin(half_lat) +
                          std::cos(a.lat * to_rad) * std::cos(b.lat * to_rad) * std::sin(half_lon) *
                              std::sin(half_lon);
    return 2 * std::asin(std::sqrt(std::min(h, 1.0L))) / to_rad * 111.2L;
}

TEST(ContestDistance, TheRulesWorkedExampleAndTheSameLocatorTwice) {
    const ContestDistance example = contest_distance(cell_centre("JO55WW"), cell_centre("JO65FR"));
    EXPECT_EQ(example.hundredths_km, 4317);
    EXPECT_EQ(example.points, 44);
    for (const char* locator : {"JO55WW", "AA00AA00AA", "RR99XX99XX", "JJ", "FN42LI26OA"}) {
        const ContestDistance same = contest_distance(cell_centre(locator), cell_centre(locator));
        EXPECT_EQ(same.hundredths_km, 0) << locator;
        EXPECT_EQ(same.points, 1) << locator;
    }
}

TEST(ContestDistance, AgreesWithTheRuleEvaluatedApart) {
    const char* pairs[][2] = {
        {"JO55WW", "JO65FR"},
        {"IO91WM", "JN58TD"},
        {"FN42LI", "JO65FR"},
        {"AA00AA00AA", "RR99XX99XX"},
        {"JO65FR12AB", "JO65FR12AC"},
        {"JO65FR12AB", "JO65FR13AB"},
        {"AA", "JR"},
        {"JJ00", "JJ99"},
        {"RJ99XX", "AJ00AA"},
        {"KP20", "QF22"},
        {"JN", "JO"},
        {"IO91WM12", "IO91WM13"},
    };
    for (const auto& [from, to] : pairs) {
        const CellCentre a = cell_centre(from);
        const CellCentre b = cell_centre(to);
        const long double km = rule_km(a, b);
        const ContestDistance distance = contest_distance(a, b);
        // Cut to hundredths, unless the value lies too near a cut for the doubles to agree.
        const long double cents = km * 100;
        if (std::fabs(cents - std::round(cents)) > 1e-4L) {
            EXPECT_EQ(distance.hundredths_km, static_cast<std::int64_t>(std::floor(cents)))
                << from << " " << to << ": " << static_cast<double>(km);
        } else {
            EXPECT_NEAR(static_cast<double>(distance.hundredths_km), static_cast<double>(cents), 1)
                << from << " " << to;
        }
        EXPECT_EQ(distance.points, distance.hundredths_km / 100 + 1) << from << " " << to;
    }
}

}  // namespace
}  // namespace qeltra
