// SPDX-License-Identifier: GPL-3.0-or-later
// The sun seen from a place: its position by the low-accuracy solar equations (Meeus,
// Astronomical Algorithms, chapters 25 and 28, which NOAA's solar calculator also uses) with
// the largest corrections of its longitude, and the moments of a day when its centre crosses an
// altitude: civil dawn and dusk, sunrise and sunset. Numbers in, numbers out, in double
// precision; North and EAST positive.
//
// A day is the place's own: from the sun's passage through the meridian below the pole before
// its noon to the one after, the noon being its passage through the meridian nearest the mean
// solar noon on the date, 12:00 UTC less four minutes per degree of east longitude; so an event
// may fall on the UTC day before or after the date. The sun climbs from the first passage to
// the noon and sinks from the noon to the second (the slow change of its declination moves its
// lowest and highest from the passages by less than a minute up to 72 degrees of latitude, a
// ten-thousandth of a degree of altitude), so its altitudes at the three passages tell which
// crossings the day has, even where the sun dips below an altitude or rises above it for
// minutes; each is then found where it is, by Newton's method on the altitude with the sun's
// position at the time reached. The positions over the day are interpolated from three, half a day
// apart.
#pragma once

#include "geodesy/calendar_date.h"

namespace qeltra {

// The altitudes of the centre of the sun that the answers use, in degrees: sunrise and sunset
// are the upper limb on the horizon with the standard refraction, 34' of refraction and 16' of
// the sun's radius below it; civil dawn and dusk at 6 degrees below it.
inline constexpr double SUNRISE_ALTITUDE_DEG = -50.0 / 60;
inline constexpr double CIVIL_TWILIGHT_ALTITUDE_DEG = -6;

// The sun at one moment, in degrees unless named otherwise, as the equations name the steps.
struct SunPosition {
    double centuries;           // T, Julian centuries from J2000.0
    double mean_longitude;      // L0, 0 to 360
    double mean_anomaly;        // M, 0 to 360
    double eccentricity;        // e of the earth's orbit
    double centre;              // C, the equation of the centre
    double apparent_longitude;  // lambda, with nutation and aberration
    double correction;          // of lambda, from its mean error and its largest perturbations
    double obliquity;           // epsilon, corrected for nutation
    double declination;         // delta, of lambda with the correction
    double equation_of_time;    // E, in minutes: apparent less mean solar time
};

// The sun's position `days` days after J2000.0 (2000-01-01 12:00), UT taken for TT (the
// correction's slow part takes in the difference over the years the answers cover).
SunPosition sun_position(double days);

// One crossing of an altitude in its half of the day: upwards from the first passage below the
// pole to the noon, downwards from the noon to the second. Where that half has none, the sun
// stays above or below the altitude in it, as it stands at the noon.
struct SunEvent {
    enum class Kind { at, stays_above, stays_below };
    Kind kind = Kind::at;
    double minutes = 0;  // UTC, from 00:00 of the date: below 0 or from 1440 on another day
    double azimuth = 0;  // of the sun at that moment, degrees east of north, 0 to 360
};

// The altitudes are those of the sun seen from the place, on the earth's surface.
struct SunDay {
    SunEvent dawn;  // civil: rising through CIVIL_TWILIGHT_ALTITUDE_DEG
    SunEvent rise;  // rising through SUNRISE_ALTITUDE_DEG
    SunEvent set;
    SunEvent dusk;
};

// The four events of the place's day of `date`; |lat| below 90.
SunDay sun_day(const CalendarDate& date, double lat, double lon);

}  // namespace qeltra
