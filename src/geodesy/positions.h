// Positions: the two positions of a bearing and range request.
#pragma once

#include "base/real.h"

namespace qeltra {

// Decimal degrees, North and East positive: from the first position to the second.
struct Positions {
    Real lat1 = 0;
    Real lon1 = 0;
    Real lat2 = 0;
    Real lon2 = 0;
};

}  // namespace qeltra
