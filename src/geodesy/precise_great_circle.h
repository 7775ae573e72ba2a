// SPDX-License-Identifier: GPL-3.0-or-later
// Precise great circle: distance and azimuth in double precision, the answer of the
// precise-bearings setting.
//
// It takes the positions as entered, in double precision, not their Reals: a Real holds a
// 6-decimal latitude only to about a metre, enough to turn the azimuth of a 150 m path by more
// than a tenth. The same sphere of EARTH_RADIUS_KM, with the true pi and the statute mile of
// 1.609344 km. The central angle and the initial course both come from atan2 forms, which stay
// well conditioned at every distance, from a few metres to the antipodes, and next to the
// poles; nothing divides by a sine that may vanish. Only the numbers the reply shows are stored as
// Reals: the short path to the nearest tenth of a kilometre and hundredth of a mile, the long
// path to the digits the number layout prints, the azimuths to the nearest tenth of a degree.
#pragma once

#include "geodesy/great_circle.h"
#include "geodesy/positions.h"

namespace qeltra {

// Half the smallest step a short-path distance is shown in: points closer than this get the
// "too close" answer, and points closer than this to each other's antipodes the antipodes one.
inline constexpr double PRECISE_CLOSENESS_KM = 0.05;

// The answer for a first position off the poles (the caller has made the pole test, on the
// Reals): the paths, or too close, or antipodes, from the positions in double precision.
// Failure 5 for an angle of 2^31 radians or more, as in compute_bearing_answer.
BearingAnswer precise_path_answer(const PrecisePositions& positions);

}  // namespace qeltra
