// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/decimal_expansion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace qeltra {
namespace {

TEST(DecimalExpansion, KnownValues) {
    EXPECT_EQ(expand_real(0.0F), (DecimalExpansion{0, 0}));
    EXPECT_EQ(expand_real(1.0F), (DecimalExpansion{1'000'000'000'000'000, 0}));
    EXPECT_EQ(expand_real(-40.5F), (DecimalExpansion{4'050'000'000'000'000, 1}));
    // 0.1 as a float is 0.100000001490116119384765625.
    EXPECT_EQ(expand_real(0.1F), (DecimalExpansion{1'000'000'014'901'161, -1}));
    // 3.4028234663852886e38, the largest float.
    EXPECT_EQ(expand_real(std::numeric_limits<float>::max()),
              (DecimalExpansion{3'402'823'466'385'289, 38}));
}

// The exact integer path and the general conversion agree on every kind of float: each binary
// exponent with the edge significands and random ones, subnormals included.
TEST(DecimalExpansion, ExactPathAgreesWithTheGeneralConversion) {
    std::mt19937 random(20261222);  // NOLINT(cert-msc32-c,cert-msc51-cpp): repeatable on purpose
    const std::uint32_t edges[] = {0, 1, 2, 0x3FFFFF, 0x400000, 0x7FFFFE, 0x7FFFFF};
    for (std::uint32_t biased = 0; biased < 255; ++biased) {
        std::vector<std::uint32_t> significands(std::begin(edges), std::end(edges));
        for (int i = 0; i < 400; ++i) {
            significands.push_back(random() & 0x7FFFFF);
        }
        for (const std::uint32_t significand : significands) {
            const auto x = std::bit_cast<float>((biased << 23) | significand);
            ASSERT_EQ(expand_real(x), expand_by_to_chars(static_cast<double>(x)))
                << std::hexfloat << x;
        }
    }
}

}  // namespace
}  // namespace qeltra
