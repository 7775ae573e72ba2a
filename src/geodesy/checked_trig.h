// SPDX-License-Identifier: GPL-3.0-or-later
// Checked sine and cosine: the trigonometry of the bearing answer, refusing angles too large to
// mean anything.
#pragma once

#include <cmath>
#include <numbers>

#include "base/run_error.h"

namespace qeltra {

// The double-precision computations' one conversion of degrees to radians.
inline constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180;

// A sine or cosine of 2^31 radians (about 1.2e11 degrees) or more is refused as an illegal
// function call: such an angle comes from Reals of 2^30 or more, which lie 128 radians apart
// and more, so nothing of the angle within a turn is left and its sine would be noise.
inline constexpr double TRIG_ARGUMENT_LIMIT = 2147483648.0;

inline void check_trig_argument(double radians) {
    if (!(std::fabs(radians) < TRIG_ARGUMENT_LIMIT)) {
        throw RunError(ILLEGAL_FUNCTION_CALL);
    }
}

inline double checked_sin(double radians) {
    check_trig_argument(radians);
    return std::sin(radians);
}

inline double checked_cos(double radians) {
    check_trig_argument(radians);
    return std::cos(radians);
}

}  // namespace qeltra
