// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "geodesy/calendar_date.h"
#include "geodesy/checked_trig.h"
#include "geodesy/grid_locator.h"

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
// The corrected longitude and the declination against example 25.b, the same moment by the
// full VSOP87 theory: 199 deg 54' 21.818" and -7 deg 47' 01.74", where the low-accuracy
// longitude and its declination (-7.78507) are 0.0029 and 0.0013 degrees away.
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
        {"lambda, corrected", sun.apparent_longitude + sun.correction,
         199 + (54 + 21.818 / 60) / 60, 1e-3},
        {"epsilon", sun.obliquity, 23.43999, 5e-6},
        {"delta", sun.declination, -(7 + (47 + 1.74 / 60) / 60), 5e-4},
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

// The altitude of the sun seen from a place, in degrees, `minutes` UTC from 00:00 of the date:
// from its position at that moment, with no interpolation over the day, and its parallax.
double altitude_seen(const CalendarDate& date, double minutes, double lat, double lon) {
    const double radians = RADIANS_PER_DEGREE;
    const SunPosition sun =
        sun_position(static_cast<double>(days_from_2000(date)) - 0.5 + minutes / 1440);
    const double hour_angle = (minutes + 4 * lon + sun.equation_of_time - 720) / 4;
    const double geocentric =
        std::asin(std::sin(lat * radians) * std::sin(sun.declination * radians) +
                  std::cos(lat * radians) * std::cos(sun.declination * radians) *
                      std::cos(hour_angle * radians)) /
        radians;
    return geocentric - 8.794 / 3600 * std::cos(geocentric * radians);
}

// On the last days of the midnight sun, and of the nights that stay in civil twilight, the sun
// dips below the altitude around its lowest, here for 29 to 45 minutes, though a sun of its
// declination at the noon before would not: the day has its set (or dusk), the day after its
// rise (or dawn), at each the sun stands at the altitude, and between them below it.
TEST(SunDay, ABriefDipBelowAnAltitudeHasItsSetAndRise) {
    struct Case {
        const char* name;
        double lat;
        double lon;
        CalendarDate date;
        CalendarDate day_after;
        bool twilight;  // dusk and dawn, or set and rise
    };
    const CellCentre pp96ol37 = cell_centre("PP96OL37");
    const Case cases[] = {
        {"PP96OL37, sets at 14:33 UTC",
         pp96ol37.lat,
         pp96ol37.lon,
         {1976, 7, 6},
         {1976, 7, 7},
         false},
        {"68S 15E, sets at 22:25 UTC", -68, 15, {2026, 11, 26}, {2026, 11, 27}, false},
        {"64N 15E, dusk at 22:45 UTC", 64, 15, {1976, 7, 23}, {1976, 7, 24}, true},
    };
    for (const Case& c : cases) {
        const SunDay day = sun_day(c.date, c.lat, c.lon);
        const SunDay after = sun_day(c.day_after, c.lat, c.lon);
        const SunEvent& down = c.twilight ? day.dusk : day.set;
        const SunEvent& up = c.twilight ? after.dawn : after.rise;
        const double altitude = c.twilight ? CIVIL_TWILIGHT_ALTITUDE_DEG : SUNRISE_ALTITUDE_DEG;
        EXPECT_EQ(down.kind, SunEvent::Kind::at) << c.name;
        EXPECT_EQ(up.kind, SunEvent::Kind::at) << c.name;
        if (down.kind != SunEvent::Kind::at || up.kind != SunEvent::Kind::at) {
            continue;
        }
        // The day after's minutes, from 00:00 of the date.
        const double up_minutes = up.minutes + 1440;
        EXPECT_NEAR(altitude_seen(c.date, down.minutes, c.lat, c.lon), altitude, 1e-3) << c.name;
        EXPECT_NEAR(altitude_seen(c.date, up_minutes, c.lat, c.lon), altitude, 1e-3) << c.name;
        EXPECT_GT(up_minutes - down.minutes, 20) << c.name;
        // Half a day after the mean noon, between the two, the sun is below.
        const double day_end = 720 - 4 * c.lon + 720;
        EXPECT_LT(altitude_seen(c.date, day_end, c.lat, c.lon), altitude) << c.name;
    }
}

}  // namespace
}  // namespace qeltra
