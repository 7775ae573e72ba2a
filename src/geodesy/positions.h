// SPDX-License-Identifier: GPL-3.0-or-later
// Positions: the two positions of a bearing and range request.
#pragma once

#include <optional>

#include "base/real.h"

namespace qeltra {

// Decimal degrees, North and East positive, in double precision: the positions as the entered
// words give them, before any rounding to a Real.
struct PrecisePositions {
    double lat1 = 0;
    double lon1 = 0;
    double lat2 = 0;
    double lon2 = 0;
};

// Decimal degrees, North and East positive: from the first position to the second. The Reals
// are the positions the reply shows and the float arithmetic computes from; precise bearings
// compute from `entered` when the positions were decoded from words, and from the Reals when
// they are all there is.
struct Positions {
    Positions() = default;
    Positions(Real first_lat, Real first_lon, Real second_lat, Real second_lon)
        : lat1(first_lat), lon1(first_lon), lat2(second_lat), lon2(second_lon) {}

    Real lat1 = 0;
    Real lon1 = 0;
    Real lat2 = 0;
    Real lon2 = 0;
    std::optional<PrecisePositions> entered;
};

// The positions in double precision: as entered when known, else the Reals, widened.
inline PrecisePositions positions_in_double(const Positions& positions) {
    if (positions.entered) {
        return *positions.entered;
    }
    return {positions.lat1, positions.lon1, positions.lat2, positions.lon2};
}

}  // namespace qeltra
