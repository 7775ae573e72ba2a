// SPDX-License-Identifier: GPL-3.0-or-later
// Maidenhead locators of 2 to 10 characters, in double precision, North and EAST positive: the
// rule of each character, the centre of the cell a locator names, and the 10-character locator
// of a position.
//
// Unlike geodesy/locator.h, the 6-character locators of BR L and BR C in stored Reals and West
// positive, this computes in double precision and takes North and EAST as positive, as the
// great circle does. A locator is read two characters at a time,
// longitude then latitude: the field (A to R, 20 by 10 degrees), the square (0 to 9), the
// subsquare (A to X), the extended square (0 to 9) and the extended subsquare (A to X).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qeltra {

inline constexpr std::size_t MAX_LOCATOR_LENGTH = 10;

// Why a text is no locator: its length, or the first character outside the range of its
// position.
struct LocatorFault {
    enum class Kind { length, character };
    Kind kind = Kind::length;
    std::size_t position = 0;  // the character's, counted from 1
    char first = 0;            // the range allowed there, inclusive
    char last = 0;
};

// nullopt for a locator: 2, 4, 6, 8 or 10 characters, each within the range of its position.
// Letters count in upper case only.
std::optional<LocatorFault> locator_fault(std::string_view text);
inline bool is_grid_locator(std::string_view text) {
    return !locator_fault(text);
}

struct CellCentre {
    double lat;  // North positive
    double lon;  // East positive
};

// The centre of the cell a locator names (for 4 characters the centre of the square).
CellCentre cell_centre(std::string_view locator);

// The 10-character locator of a position, |lat| below 90 and |lon| below 180 degrees: the cell
// counted on each axis with one rounding, then read off pair by pair.
std::string extended_locator_of(double lat, double lon);

}  // namespace qeltra
