// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/sun.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "geodesy/calendar_date.h"

namespace qeltra {
namespace {

TEST(Calendar, DaysFrom2000AndWhichDatesAreTaken) {
    struct Case {
        CalendarDate date;
        std::int64_t days;
    };
    const Case cases[] = {
        {{2000, 1, 1}, 0},       {{1999, 12, 31}, -1},   {{2000, 3, 1}, 60},
        {{1992, 10, 13}, -2636}, {{1900, 1, 1}, -36524}, {{2100, 12, 31}, 36889},
        {{1970, 1, 1}, -10957},  {{2026, 6, 21}, 9668},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(days_from_2000(c.date), c.days) << c.date.year << "-" << c.date.month;
    }
    // The leap rule of the centuries, the months' lengths and the years the answers cover.
    for (const CalendarDate date :
         {CalendarDate{2000, 2, 29}, CalendarDate{2024, 2, 29}, CalendarDate{1900, 1, 1},
          CalendarDate{2100, 12, 31}, CalendarDate{2026, 4, 30}, CalendarDate{2026, 12, 31}}) {
        EXPECT_TRUE(is_sun_date(date)) << date.year << "-" << date.month << "-" << date.day;
    }
    for (const CalendarDate date :
         {CalendarDate{1900, 2, 29}, CalendarDate{2100, 2, 29}, CalendarDate{2026, 2, 29},
          CalendarDate{2026, 4, 31}, CalendarDate{2026, 0, 1}, CalendarDate{2026, 13, 1},
          CalendarDate{2026, 1, 0}, CalendarDate{1899, 12, 31}, CalendarDate{2101, 1, 1}}) {
        EXPECT_FALSE(is_sun_date(date)) << date.year << "-" << date.month << "-" << date.day;
    }
}

// Meeus, Astronomical Algorithms, example 25.a (the sun on 1992 October 13.0) and example
// 28.b (the equation of time of that moment by formula 28.3), to the digits the book prints.
TEST(SunPosition, MeeusWorkedExamples) {
    const SunPosition sun = sun_position(2448908.5 - 2451545.0);
    const struct {
        const char* name;
        double value;
        double expected;
        double tolerance;
    } cases[] = {
        {"T", sun.centuries, -0.072183436, 5e-10},
        {"L0", sun.mean_longitude, 201.80720, 5e-6},
        {"M", sun.mean_anomaly, 278.99397, 5e-6},
        {"e", sun.eccentricity, 0.016711668, 5e-10},
        {"C", sun.centre, -1.89732, 5e-6},
        {"lambda", sun.apparent_longitude, 199.90895, 1.5e-5},
        {"epsilon", sun.obliquity, 23.43999, 5e-6},
        {"delta", sun.declination, -7.78507, 5e-6},
        {"E (minutes), 13m42.7s", sun.equation_of_time, 13 + 42.7 / 60, 0.05 / 60},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.name;
    }
}

// At 78.5 degrees north the sun neither sets at midsummer nor rises, nor comes within 6 degrees
// of the horizon, at midwinter; a little further south twilight lasts all night in June, and
// the sun stays down but dawn comes in December.
TEST(SunDay, PolarDayAndNightAndTheirEdges) {
    using Kind = SunEvent::Kind;
    struct Case {
        double lat;
        CalendarDate date;
        Kind dawn;
        Kind rise;
    };
    const Case cases[] = {
        {78.5, {2026, 6, 21}, Kind::stays_above, Kind::stays_above},
        {78.5, {2026, 12, 21}, Kind::stays_below, Kind::stays_below},
        {-78.5, {2026, 12, 21}, Kind::stays_above, Kind::stays_above},
        {-78.5, {2026, 6, 21}, Kind::stays_below, Kind::stays_below},
        {63.5, {2026, 6, 21}, Kind::stays_above, Kind::at},
        {70.5, {2026, 12, 21}, Kind::at, Kind::stays_below},
        {55.7, {2026, 12, 21}, Kind::at, Kind::at},
    };
    for (const Case& c : cases) {
        for (const double lon : {-150.0, 15.0, 179.0}) {
            const SunDay day = sun_day(c.date, c.lat, lon);
            EXPECT_EQ(day.dawn.kind, c.dawn) << c.lat << " " << lon;
            EXPECT_EQ(day.dusk.kind, c.dawn) << c.lat << " " << lon;
            EXPECT_EQ(day.rise.kind, c.rise) << c.lat << " " << lon;
            EXPECT_EQ(day.set.kind, c.rise) << c.lat << " " << lon;
        }
    }
}

// The events of one day come in order around the place's noon, whatever the longitude, and
// the sun rises in the east and sets in the west, mirrored about the meridian.
TEST(SunDay, EventsInOrderAroundTheLocalNoon) {
    for (const double lon : {-179.5, -71.06, 0.0, 12.46, 179.5}) {
        for (const double lat : {-60.0, -33.9, 0.0, 42.36, 64.9}) {
            const SunDay day = sun_day({2026, 3, 20}, lat, lon);
            const double noon = 720 - 4 * lon;
            EXPECT_LT(day.dawn.minutes, day.rise.minutes) << lat << " " << lon;
            EXPECT_LT(day.rise.minutes, noon) << lat << " " << lon;
            EXPECT_GT(day.set.minutes, noon) << lat << " " << lon;
            EXPECT_LT(day.set.minutes, day.dusk.minutes) << lat << " " << lon;
            // Near the equinox: rise within a few degrees of east, set as far from west.
            EXPECT_NEAR(day.rise.azimuth, 90, 3) << lat << " " << lon;
            EXPECT_NEAR(day.rise.azimuth + day.set.azimuth, 360, 1) << lat << " " << lon;
        }
    }
}

}  // namespace
}  // namespace qeltra
