// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/locator.h"

#include <gtest/gtest.h>

#include <string>

namespace qeltra {
namespace {

// Checks six-character locators two ways: typed degrees and minutes against fixed answers, and a
// sample of locators taken to their centres and back.
struct EncodeCase {
    Real lat_deg, lat_min, lon_deg, lon_min;
    const char* locator;
};

TEST(LocatorTest, EncoderLocatorsAtTheCornersAndEdges) {
    // Typed west longitude is positive, so 179 59.99 falls in the first column, A. The sign of the
    // degrees covers the minutes too: -89 59.99 means -89.9998, not -88.0002.
    const EncodeCase cases[] = {
        {89, 59.99F, 179, 59.99F, "AR09AX"},
        {-89, 59.99F, -179, 59.99F, "RA90XA"},
        // The latitude quotient 14.15 held as a Real is 14.1499996: the subsquare is L, not M.
        {51, 30, 0, 7, "IO91WL"},
        {0, 28, 0, 7, "IJ90WL"},
    };
    for (const auto& c : cases) {
        const TypedPositionLocator located =
            locate_typed_position(c.lat_deg, c.lat_min, c.lon_deg, c.lon_min);
        ASSERT_TRUE(located.within_limits) << c.locator;
        EXPECT_EQ(located.locator, c.locator);
    }
}

// Every subsquare centre encodes back to its own locator.
TEST(LocatorRoundTrip, CentresEncodeToTheirLocator) {
    std::string locator = "AA00AA";
    // The strides thin the sample to 25,920 locators; only sub_x takes all its letters.
    for (char field_x = 'A'; field_x <= 'R'; field_x += 3) {
        for (char field_y = 'A'; field_y <= 'R'; field_y += 2) {
            for (char square = '0'; square <= '9'; square += 3) {
                for (char sub_x = 'A'; sub_x <= 'X'; ++sub_x) {
                    for (char sub_y = 'A'; sub_y <= 'X'; sub_y += 5) {
                        // The second digit mirrors the first, giving 09, 36, 63 and 90.
                        locator = {field_x, field_y, square, static_cast<char>('9' - square + '0'),
                                   sub_x,   sub_y};
                        const GridPosition centre = position_of(locator);
                        // Stops at the first mismatch, so one fault cannot print thousands of
                        // failures.
                        ASSERT_EQ(locator_of(centre.lat, centre.lon), locator);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace qeltra
