// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/decimal_expansion.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>

namespace qeltra {

namespace {

constexpr std::uint64_t TEN_POW_15 = 1'000'000'000'000'000;
constexpr std::uint64_t TEN_POW_16 = 10 * TEN_POW_15;
// Bits of a float's significand, hidden bit included, and the binary exponent of its last bit.
constexpr int SIGNIFICAND_BITS = 24;
constexpr int EXPONENT_BIAS = 127 + SIGNIFICAND_BITS - 1;
// log10(2), close enough to pick the decimal exponent to within one.
constexpr double LOG10_2 = 0.30102999566398120;

#ifdef __SIZEOF_INT128__
__extension__ using Wide = unsigned __int128;

// Powers of ten up to 10^38, the largest below 2^128.
constexpr int MAX_TEN_POWER = 38;

constexpr std::array<Wide, MAX_TEN_POWER + 1> TEN_POWERS = [] {
    std::array<Wide, MAX_TEN_POWER + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10;
    }
    return powers;
}();

constexpr Wide ten_to(int n) {
    return TEN_POWERS[static_cast<std::size_t>(n)];
}

// n / divisor rounded to the nearest integer, ties to even.
Wide divide_rounded(Wide n, Wide divisor) {
    const Wide quotient = n / divisor;
    const Wide twice_remainder = (n % divisor) * 2;
    if (twice_remainder > divisor || (twice_remainder == divisor && (quotient & 1) != 0)) {
        return quotient + 1;
    }
    return quotient;
}

// n / 2^shift rounded to the nearest integer, ties to even; shift below 128.
Wide shift_rounded(Wide n, int shift) {
    if (shift == 0) {
        return n;
    }
    const Wide quotient = n >> shift;
    const Wide remainder = n & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0)) {
        return quotient + 1;
    }
    return quotient;
}

// |x| × 10^scale rounded to an integer, when that can be done exactly in 128 bits.
bool scaled(std::uint32_t significand, int binary_exponent, int scale, Wide& result) {
    if (scale >= 0) {
        if (scale > MAX_TEN_POWER - 8) {  // significand × 10^scale must fit: 2^24 < 10^8
            return false;
        }
        const Wide n = Wide{significand} * ten_to(scale);
        if (binary_exponent >= 0) {
            if (binary_exponent >= 128 ||
                (binary_exponent > 0 && n >> (128 - binary_exponent) != 0)) {
                return false;
            }
            result = n << binary_exponent;
        } else {
            if (-binary_exponent >= 128) {
                return false;
            }
            result = shift_rounded(n, -binary_exponent);
        }
        return true;
    }
    if (binary_exponent < 0 || -scale > MAX_TEN_POWER) {
        return false;
    }
    // significand × 2^binary_exponent < 2^128 for every float.
    result = divide_rounded(Wide{significand} << binary_exponent, ten_to(-scale));
    return true;
}

// The exact expansion, or false when the value lies outside what 128 bits hold.
bool expand_exactly(Real x, DecimalExpansion& expansion) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const auto biased = static_cast<int>((bits >> (SIGNIFICAND_BITS - 1)) & 0xFF);
    if (biased == 0) {
        return false;  // subnormal: far below the exact range anyway
    }
    const std::uint32_t significand = (bits & 0x7FFFFF) | 0x800000;
    const int binary_exponent = biased - EXPONENT_BIAS;
    // A first guess at the decimal exponent of the first digit; off by at most one.
    int exponent = static_cast<int>(std::floor((binary_exponent + SIGNIFICAND_BITS - 1) * LOG10_2));
    for (int attempt = 0; attempt < 2; ++attempt) {
        Wide digits = 0;
        if (!scaled(significand, binary_exponent, EXPANDED_DIGITS - 1 - exponent, digits)) {
            return false;
        }
        if (digits < TEN_POW_15) {
            --exponent;
            continue;
        }
        if (digits > TEN_POW_16) {
            ++exponent;
            continue;
        }
        if (digits == TEN_POW_16) {  // rounding carried into a new digit
            digits = TEN_POW_15;
            ++exponent;
        }
        expansion = {static_cast<std::uint64_t>(digits), exponent};
        return true;
    }
    return false;
}
#endif

}  // namespace

DecimalExpansion expand_by_to_chars(double magnitude) {
    if (magnitude == 0) {
        return {};
    }
    // d.ddddddddddddddde±XX: exactly 16 significant digits, correctly rounded.
    char text[32];
    auto* const end = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, EXPANDED_DIGITS - 1)
                          .ptr;
    DecimalExpansion expansion;
    for (const char* at = text; *at != 'e'; ++at) {
        if (*at != '.') {
            expansion.digits = expansion.digits * 10 + static_cast<std::uint64_t>(*at - '0');
        }
    }
    const std::string_view written(text, static_cast<std::size_t>(end - text));
    const std::size_t e_at = written.find('e');
    const char* exponent_at = text + e_at + (written[e_at + 1] == '+' ? 2 : 1);
    std::from_chars(exponent_at, end, expansion.exponent);
    return expansion;
}

DecimalExpansion expand_real(Real x) {
    if (x == 0) {
        return {};
    }
#ifdef __SIZEOF_INT128__
    DecimalExpansion expansion;
    if (expand_exactly(x, expansion)) {
        return expansion;
    }
#endif
    return expand_by_to_chars(std::fabs(static_cast<double>(x)));
}

}  // namespace qeltra
