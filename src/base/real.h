// SPDX-License-Identifier: GPL-3.0-or-later
// Real: the type of every stored number, and the one place a value is rounded to it.
//
// Arithmetic is done in double; a value is rounded to float (to nearest, ties to even) only
// where the program stores it. The answers depend on exactly where those roundings happen, so
// every store goes through store_real and nothing else converts double to float.
#pragma once

#include <cmath>

#include "base/run_error.h"

namespace qeltra {

using Real = float;

// The smallest magnitude that rounds to infinity as a Real: the largest Real plus half a unit in
// its last place. Below it a value rounds to a finite Real.
inline constexpr double REAL_OVERFLOW_LIMIT = 0x1.ffffffp+127;

// Rounds x to the nearest Real; a value too large for a Real is failure 6, "Overflow". The test
// comes first because converting such a value is undefined in C++.
inline Real store_real(double x) {
    if (std::fabs(x) >= REAL_OVERFLOW_LIMIT) {
        throw RunError(OVERFLOW_ERROR);
    }
    return static_cast<Real>(x);
}

}  // namespace qeltra
