// SPDX-License-Identifier: GPL-3.0-or-later
// Great circle: distance and azimuth along the short and the long path, the numbers of the
// answer to BR Y.
//
// The earth is a sphere of EARTH_RADIUS_KM. The distance comes from the spherical law of
// cosines and the azimuth from the cosine formula for the initial course. Every intermediate
// is a stored Real, and the printed digits depend on exactly where those roundings happen and
// on the constants below being exactly these Reals (BearingAnswerTest.WholeReplies pins them).
// The precise arithmetic keeps the pole answer and takes every other one from
// geodesy/precise_great_circle.h.
#pragma once

#include "base/real.h"
#include "geodesy/positions.h"

namespace qeltra {

// The half turn as 3.141593 typed to seven digits: its nearest Real, 3.1415929794311523, lies
// one step above the Real nearest pi, and every answer is computed with this one.
inline constexpr Real PI = 3.141593F;
// Degrees to radians and back, each rounded once to a Real from the double quotient, the
// values 0.01745329424738884 and 57.295772552490234.
inline constexpr Real RAD_PER_DEG = static_cast<Real>(static_cast<double>(PI) / 180.0);
inline constexpr Real DEG_PER_RAD = static_cast<Real>(180.0 / static_cast<double>(PI));
// Statute miles per kilometre to four digits, as a Real 0.621399998664856; the miles shown
// are cut to hundredths, finer than that precision, so the digits follow this very value.
inline constexpr Real KM_TO_MI = 0.6214F;
// Mean earth radius in whole kilometres; the sphere needs no finer figure than the float
// arithmetic carries.
inline constexpr Real EARTH_RADIUS_KM = 6371;

// PI / 2 - atan(x / sqrt(1 - x * x)), for -1 < x < 1. The argument is stored as a Real on
// entry; the result is not rounded, so the caller decides where it is stored.
double arccos(double x);

// The numbers of one answer, as shown. Which of them are set depends on the kind: the pole
// answer has the two distances along the meridian, the antipodes answer half the circumference
// in short_km, the ordinary answer all six.
struct BearingAnswer {
    enum class Kind { pole, too_close, antipodes, paths };
    Kind kind;
    Real short_km = 0;
    Real short_miles = 0;
    Real short_az = 0;
    Real long_km = 0;
    Real long_miles = 0;
    Real long_az = 0;
};

// How BR Y computes: the established answers in stored Reals, or in double precision.
enum class Arithmetic { established, precise };

// Whether the first position counts as a pole, where no azimuth is defined: a latitude beyond
// 89.99 degrees either way, as stored.
bool starts_at_pole(const Positions& positions);
// Distance and azimuth from the first position to the second, or the kind of fixed answer
// they get. A sine or cosine of a radian argument of 2^31 or more is failure 5, a value past
// the Real range failure 6; nothing is returned then.
BearingAnswer compute_bearing_answer(const Positions& positions,
                                     Arithmetic arithmetic = Arithmetic::established);

}  // namespace qeltra
