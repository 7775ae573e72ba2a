// SPDX-License-Identifier: GPL-3.0-or-later
// DecimalExpansion: the 16 significant decimal digits of a Real, from which the number layout
// rounds the 7 it shows.
#pragma once

#include <cstdint>

#include "base/real.h"

namespace qeltra {

inline constexpr int EXPANDED_DIGITS = 16;

// |x| = digits × 10^(exponent − 15), digits in [10^15, 10^16), correctly rounded (ties to
// even); zero is {0, 0}.
struct DecimalExpansion {
    std::uint64_t digits = 0;
    int exponent = 0;  // of the first digit

    friend bool operator==(const DecimalExpansion&, const DecimalExpansion&) = default;
};

// The expansion of a finite Real's magnitude. Exact integer arithmetic where the value allows
// it (every Real from about 1e-7 up); the general conversion of the standard library elsewhere.
DecimalExpansion expand_real(Real x);

// The same by the standard library's conversion alone, for any finite double.
DecimalExpansion expand_by_to_chars(double magnitude);

}  // namespace qeltra
