// SPDX-License-Identifier: GPL-3.0-or-later
// Coordinate entry: the entry words of a session, turned into two positions.
//
// Results are decimal degrees, North and East positive, each both as a Real and, in `entered`,
// in double precision from the same words. Nothing is refused: a word that is no number reads
// as 0, and no value is tested against any range but a Real's (failure 6 past it).
#pragma once

#include <span>
#include <string>

#include "geodesy/positions.h"

namespace qeltra {

// Mode "D", slots 1 to 4: latitude and longitude of each position, signs as typed.
Positions decode_decimal_entries(std::span<const std::string> words);
// Mode "M", slots 1 to 16: four lines of degrees, minutes, seconds and a letter; "S" on a
// latitude line or "W" on a longitude line negates each of the line's three values.
Positions decode_dms_entries(std::span<const std::string> words);

}  // namespace qeltra
