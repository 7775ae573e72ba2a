// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/locator.h"

#include <algorithm>
#include <cmath>

#include "geodesy/grid_locator.h"
#include "text/letter_case.h"

namespace qeltra {

namespace {

// The length of the locators BR C answers for and BR L gives.
constexpr std::size_t FULL_LOCATOR_LENGTH = 6;

// One axis of a BR L request: the values as typed, made absolute, and the signed position,
// stored and in double precision.
struct AxisEntry {
    Real abs_deg;
    Real abs_min;
    Real position;
    double exact_position;
};

AxisEntry combine(Real degrees, Real minutes) {
    const Real abs_min = std::fabs(minutes);
    const Real abs_deg = std::fabs(degrees);
    const Real signed_min = degrees < 0 ? -abs_min : minutes;
    const double exact_position = static_cast<double>(signed_min) / 60 + degrees;
    return {abs_deg, abs_min, store_real(exact_position), exact_position};
}

bool exceeds_limits(const AxisEntry& axis, Real degrees_limit) {
    return axis.abs_deg > degrees_limit || axis.abs_min > MINUTES_LIMIT;
}

// Rounds to hundredths, halves up: floor(x * 100 + 0.5) / 100, with x stored first; the result
// is not stored.
double round_to_hundredths_half_up(double x) {
    return std::floor(static_cast<double>(store_real(x)) * 100 + 0.5) / 100;
}

// The typed values of an axis as shown: whole degrees and minutes to the hundredth.
DegreesMinutes shown_entry(const AxisEntry& axis) {
    return {store_real(std::floor(axis.abs_deg)),
            store_real(round_to_hundredths_half_up(axis.abs_min)), axis.position < 0};
}

// Field, square and subsquare of one axis, from its offset in fields (0 to 18). Each step
// keeps its value as a stored Real, and which side of an edge a position falls on follows
// those roundings: 51 30 N 0 7 W is IO91WL, not IO91WM
// (LocatorTest.EncoderLocatorsAtTheCornersAndEdges).
struct AxisCharacters {
    char field;
    char square;
    char subsquare;
};

char character_of(double floor_value, char first, int count) {
    const double index = std::clamp(floor_value, 0.0, static_cast<double>(count - 1));
    return static_cast<char>(first + static_cast<int>(index));
}

AxisCharacters axis_characters(Real fields) {
    constexpr int FIELD_COUNT = 18;
    constexpr int SQUARE_COUNT = 10;
    constexpr int SUBSQUARE_COUNT = 24;
    const double field = std::floor(fields);
    const Real squares = store_real((fields - field) * SQUARE_COUNT);
    const double square = std::floor(squares);
    const Real subsquares = store_real((squares - square) * SUBSQUARE_COUNT);
    return {character_of(field, 'A', FIELD_COUNT), character_of(square, '0', SQUARE_COUNT),
            character_of(std::floor(subsquares), 'A', SUBSQUARE_COUNT)};
}

}  // namespace

TypedPositionLocator locate_typed_position(Real lat_deg, Real lat_min, Real lon_deg, Real lon_min) {
    const AxisEntry lon = combine(lon_deg, lon_min);
    if (exceeds_limits(lon, LONGITUDE_DEGREES_LIMIT)) {
        return {};
    }
    const AxisEntry lat = combine(lat_deg, lat_min);
    if (exceeds_limits(lat, LATITUDE_DEGREES_LIMIT)) {
        return {};
    }
    return {true,
            shown_entry(lat),
            shown_entry(lon),
            locator_of(lat.position, lon.position),
            lat.exact_position,
            lon.exact_position};
}

std::string locator_of(Real lat, Real lon) {
    // Fields are 20 degrees of longitude counted eastwards from 180 W, and 10 degrees of
    // latitude counted northwards from the South Pole.
    const AxisCharacters x = axis_characters(store_real((180.0 - lon) / 20));
    const AxisCharacters y = axis_characters(store_real((lat + 90.0) / 10));
    return {x.field, y.field, x.square, y.square, x.subsquare, y.subsquare};
}

std::optional<std::string> full_locator(std::string word) {
    upper_case_letters(word);
    if (word.size() == 4) {
        word += "MM";
    }
    if (word.size() != FULL_LOCATOR_LENGTH || !is_grid_locator(word)) {
        return std::nullopt;
    }
    return word;
}

GridPosition position_of(std::string_view locator) {
    const auto code = [&](std::size_t i) { return static_cast<double>(locator[i]); };
    // 64.5 is half a subsquare past "A": the centre, 2.5' of longitude and 1.25' of latitude
    // from the subsquare's south-west corner.
    const Real lon =
        store_real(180 - (code(0) - 'A') * 20 - (code(2) - '0') * 2 - (code(4) - 64.5) / 12);
    const Real lat =
        store_real((code(1) - 'A') * 10 - 90 + (code(3) - '0') + (code(5) - 64.5) / 24);
    return {lat, lon};
}

DegreesMinutes degrees_minutes_of(Real angle) {
    const double magnitude = std::fabs(angle);
    const double degrees = std::floor(magnitude);
    const Real minutes = store_real((magnitude - degrees) * 60);
    return {store_real(degrees), store_real(round_to_hundredths_half_up(minutes)), angle < 0};
}

}  // namespace qeltra
