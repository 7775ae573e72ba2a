// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/contest_distance.h"

#include <algorithm>
#include <cmath>

#include "geodesy/checked_trig.h"

namespace qeltra {

namespace {

constexpr double HUNDREDTHS = 100;

}  // namespace

ContestDistance contest_distance(const CellCentre& from, const CellCentre& to) {
    const double lat1 = from.lat * RADIANS_PER_DEGREE;
    const double lat2 = to.lat * RADIANS_PER_DEGREE;
    // No wrap at the 180 degree meridian is needed, because cosine is even and periodic: from 179
    // to -179 the difference is -358 degrees, whose cosine is that of 2.
    const double lon_difference = (to.lon - from.lon) * RADIANS_PER_DEGREE;
    // Rounding can push the cosine of a zero angle just past 1.
    const double cosine = std::clamp(std::sin(lat1) * std::sin(lat2) +
                                         std::cos(lat1) * std::cos(lat2) * std::cos(lon_difference),
                                     -1.0, 1.0);
    const double km = std::acos(cosine) / RADIANS_PER_DEGREE * CONTEST_KM_PER_DEGREE;
    ContestDistance distance;
    // Floor, not rounding: 99.999 km becomes 9999 hundredths and 100 points, where rounding would
    // give 10000 and 101.
    distance.hundredths_km = static_cast<std::int64_t>(std::floor(km * HUNDREDTHS));
    // Integer division drops the fraction; identical centres give 0 km and 1 point.
    distance.points = distance.hundredths_km / static_cast<std::int64_t>(HUNDREDTHS) + 1;
    return distance;
}

}  // namespace qeltra
