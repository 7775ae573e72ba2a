// SPDX-License-Identifier: GPL-3.0-or-later
// The 6-character Maidenhead locators of BR L and BR C, in stored Reals, North and WEST
// positive: the locator of a position, the centre of a locator's subsquare, and the degrees and
// minutes those answers show.
//
// Both directions take North and WEST as positive, as the users of BR L type them, and keep
// every step a stored Real (base/real.h), so a position on an edge may fall on either side of
// it. Locators of 2 to 10 characters, in double precision and East positive, are
// geodesy/grid_locator.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/real.h"

namespace qeltra {

// Largest minutes accepted by BR L: 59.99 as a Real (59.9900016784668), so '59.99' passes and
// '59.995' does not.
inline constexpr Real MINUTES_LIMIT = 59.99F;
// Largest whole degrees accepted by BR L.
inline constexpr Real LATITUDE_DEGREES_LIMIT = 89;
inline constexpr Real LONGITUDE_DEGREES_LIMIT = 179;

// An angle as the locator answers show it: the whole degrees and the minutes, to the nearest
// hundredth with halves up, of its magnitude, and its side.
struct DegreesMinutes {
    Real degrees = 0;
    Real minutes = 0;
    bool negative = false;  // South or East
};

// The locator of a position typed as degrees and minutes of each axis, as BR L takes it.
struct TypedPositionLocator {
    bool within_limits = false;  // false: a value past its limit; nothing below is set
    // The values as typed, whole degrees floored, with the side of the position they give.
    DegreesMinutes lat;
    DegreesMinutes lon;
    std::string locator;
    // The position in double precision, North and West positive, for the extended locator
    // (geodesy/grid_locator.h), which at an edge may lie on the other side of it than the
    // 6-character one.
    double exact_lat = 0;
    double exact_lon = 0;
};

// A minus sign on the degrees applies to the minutes too; on zero degrees it cannot show, so
// the minutes carry their own sign. Each axis is combined and tested in turn, longitude first:
// a refused longitude ends the request before the latitude's position is stored, so that store
// cannot overflow then. A position past the Real range is failure 6.
TypedPositionLocator locate_typed_position(Real lat_deg, Real lat_min, Real lon_deg, Real lon_min);
// The 6-character locator of a position (|lat| < 90, |lon| < 180, North and West positive).
// Every quotient and remainder is a stored Real, so a position exactly on an edge may fall on
// either side of it.
std::string locator_of(Real lat, Real lon);

struct GridPosition {
    Real lat;  // North positive
    Real lon;  // West positive
};

// The 6-character locator a word names, its letters upper-cased; a 4-character locator stands
// for the centre subsquare MM of its square. nullopt for a word that is no locator.
std::optional<std::string> full_locator(std::string word);
// The centre of a valid 6-character locator's subsquare.
GridPosition position_of(std::string_view locator);
// A position's latitude or longitude in degrees and minutes.
DegreesMinutes degrees_minutes_of(Real angle);

}  // namespace qeltra
