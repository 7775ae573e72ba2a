// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/grid_locator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace qeltra {

namespace {

// One pair of characters: the first character of its range and how many cells of the one
// before it each axis is cut into.
struct Pair {
    char first;
    std::int64_t count;
};

constexpr std::array<Pair, MAX_LOCATOR_LENGTH / 2> PAIRS{{
    {'A', 18},
    {'0', 10},
    {'A', 24},
    {'0', 10},
    {'A', 24},
}};

// Degrees each axis spans: longitude from 180 W, latitude from the South Pole.
constexpr double LON_SPAN = 360;
constexpr double LAT_SPAN = 180;

// The cell that a locator's characters of one axis name, numbered from 0 at 180 W or at the
// South Pole, and how many cells of its size the axis has.
struct AxisCell {
    std::int64_t index = 0;
    std::int64_t count = 1;
};

AxisCell axis_cell(std::string_view locator, std::size_t axis) {
    AxisCell cell;
    for (std::size_t pair = 0; pair < locator.size() / 2; ++pair) {
        cell.index =
            cell.index * PAIRS[pair].count + (locator[2 * pair + axis] - PAIRS[pair].first);
        cell.count *= PAIRS[pair].count;
    }
    return cell;
}

// The centre of a cell in degrees from the axis start, with one rounding in the division.
double centre_of(const AxisCell& cell, double span) {
    return (static_cast<double>(cell.index) + 0.5) * span / static_cast<double>(cell.count);
}

// The characters of one axis of a 10-character locator for `offset` degrees from the start.
void put_axis(std::string& locator, std::size_t axis, double offset, double span) {
    std::int64_t count = 1;
    for (const Pair& pair : PAIRS) {
        count *= pair.count;
    }
    const auto cells_per_axis = static_cast<double>(count);
    const double cells = std::floor(offset * cells_per_axis / span);
    auto index = static_cast<std::int64_t>(std::clamp(cells, 0.0, cells_per_axis - 1));
    for (std::size_t pair = PAIRS.size(); pair-- > 0;) {
        locator[2 * pair + axis] = static_cast<char>(PAIRS[pair].first + index % PAIRS[pair].count);
        index /= PAIRS[pair].count;
    }
}

}  // namespace

std::optional<LocatorFault> locator_fault(std::string_view text) {
    if (text.size() < 2 || text.size() > MAX_LOCATOR_LENGTH || text.size() % 2 != 0) {
        return LocatorFault{};
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Pair& pair = PAIRS[i / 2];
        const char last = static_cast<char>(pair.first + pair.count - 1);
        if (text[i] < pair.first || text[i] > last) {
            return LocatorFault{LocatorFault::Kind::character, i + 1, pair.first, last};
        }
    }
    return std::nullopt;
}

CellCentre cell_centre(std::string_view locator) {
    return {centre_of(axis_cell(locator, 1), LAT_SPAN) - LAT_SPAN / 2,
            centre_of(axis_cell(locator, 0), LON_SPAN) - LON_SPAN / 2};
}

std::string extended_locator_of(double lat, double lon) {
    std::string locator(MAX_LOCATOR_LENGTH, ' ');
    put_axis(locator, 0, lon + LON_SPAN / 2, LON_SPAN);
    put_axis(locator, 1, lat + LAT_SPAN / 2, LAT_SPAN);
    return locator;
}

}  // namespace qeltra
