// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/great_circle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qeltra {
namespace {

TEST(GreatCircleConstants, AreTheRealsTheAnswerIsComputedWith) {
    EXPECT_EQ(static_cast<double>(PI), 3.1415929794311523);
    EXPECT_EQ(PI, std::nextafter(static_cast<Real>(std::numbers::pi), 4.0F));
    EXPECT_EQ(static_cast<double>(RAD_PER_DEG), 0.01745329424738884);
    EXPECT_EQ(static_cast<double>(DEG_PER_RAD), 57.295772552490234);
    EXPECT_EQ(static_cast<double>(KM_TO_MI), 0.621399998664856);
    EXPECT_EQ(static_cast<double>(EARTH_RADIUS_KM), 6371.0);
}

TEST(GreatCircleArccos, StoresItsArgumentAndNotItsResult) {
    EXPECT_EQ(arccos(0.1), arccos(static_cast<double>(0.1F)));
    EXPECT_NE(arccos(0.1), arccos(std::nextafter(0.1F, 1.0F)));
    EXPECT_EQ(arccos(0), static_cast<double>(PI) / 2);
    // The result keeps more than a Real's digits.
    EXPECT_NE(static_cast<double>(static_cast<Real>(arccos(0.5))), arccos(0.5));
    EXPECT_NEAR(arccos(-0.5), 2 * std::numbers::pi / 3, 1e-6);
}

// These answers are those of the established arithmetic; the precise one has its own limits
// and azimuths (tests/answers/bearing_answer_test.cpp).

struct AnswerKindCase {
    Real lat1, lon1, lat2, lon2;
    BearingAnswer::Kind kind;
};

TEST(GreatCircleTest, AnswerKindAtThePoleAndClosenessLimits) {
    using Kind = BearingAnswer::Kind;
    const AnswerKindCase cases[] = {
        // Only the first latitude is tested, in degrees as stored: 89.99 is still ordinary.
        {89.99F, 0, 40, -74, Kind::paths},
        {-89.99F, 0, 40, -74, Kind::paths},
        {89.991F, 0, 40, -74, Kind::pole},
        {-89.991F, 0, 40, -74, Kind::pole},
        {100, 0, 40, -74, Kind::pole},
        // On one meridian a stored cosine reaches 1.0 below about 1.5 km: 1.1 km, then 2.2 km.
        {40.5F, -74, 40.51F, -74, Kind::too_close},
        {40.5F, -74, 40.52F, -74, Kind::paths},
    };
    for (const auto& c : cases) {
        const Positions positions{c.lat1, c.lon1, c.lat2, c.lon2};
        EXPECT_EQ(compute_bearing_answer(positions).kind, c.kind) << c.lat1 << " " << c.lat2;
        EXPECT_EQ(starts_at_pole(positions), c.kind == Kind::pole) << c.lat1;
    }
}

struct AzimuthCase {
    const char* name;
    Real lat1, lon1, lat2, lon2;
    Real short_az;
    Real long_az;
};

TEST(GreatCircleTest, AzimuthsDueNorthAndDueSouth) {
    const AzimuthCase cases[] = {
        {"to the North Pole", 40, -74, 90, 0, 0, 180},
        // South is 180 east, so the long path turns to 360, not 0.
        {"to the South Pole", 40, -74, -90, 0, 180, 360},
        // 360 less a few hundredths of a degree rounds to 3600 tenths.
        {"slightly west of north", 10, 20, 30, 19.99F, 360, 180},
        {"slightly east of north", 10, 20, 30, 20.01F, 0, 180},
    };
    for (const auto& c : cases) {
        const BearingAnswer answer = compute_bearing_answer({c.lat1, c.lon1, c.lat2, c.lon2});
        ASSERT_EQ(answer.kind, BearingAnswer::Kind::paths) << c.name;
        EXPECT_EQ(answer.short_az, c.short_az) << c.name;
        EXPECT_EQ(answer.long_az, c.long_az) << c.name;
    }
}

}  // namespace
}  // namespace qeltra
