// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/sun.h"

#include <cmath>

#include "geodesy/checked_trig.h"

namespace qeltra {

namespace {

constexpr double DAYS_PER_CENTURY = 36525;
constexpr double MINUTES_PER_DAY = 1440;
constexpr double SECONDS_PER_DEGREE = 3600;
// The mean sun crosses the meridian at 12:00 UTC at longitude 0, and four minutes later for
// each degree further west.
constexpr double NOON_MINUTES = 720;
constexpr double MINUTES_PER_DEGREE = 4;
// The rounds that find the moment of a passage through the meridian from the mean solar time
// of it: the equation of time moves at most half a minute a day, so the first round leaves
// less than a hundredth of a minute, the second nothing.
constexpr int PASSAGE_ROUNDS = 2;
// The sun's horizontal parallax at its mean distance: seen from the earth's surface its centre
// stands this much times the cosine of its altitude lower than seen from the earth's centre;
// near the horizon, down to 6 degrees below it, that cosine is within 0.6% of 1, 0.05".
constexpr double SOLAR_PARALLAX_DEG = 8.794 / SECONDS_PER_DEGREE;
// An event's time is taken once a step of Newton's method moves it less than this, in minutes:
// the error left is of the order of the step's square over the minutes the sun stays beyond
// the altitude, a thousandth of a minute where that is a few minutes or more.
constexpr double EVENT_PRECISION_MINUTES = 0.05;
// More steps than an event can take: halving the half day, where Newton's method overshoots,
// comes within the precision in 14.
constexpr int EVENT_STEPS = 40;

double sin_deg(double degrees) {
    return checked_sin(degrees * RADIANS_PER_DEGREE);
}
double cos_deg(double degrees) {
    return checked_cos(degrees * RADIANS_PER_DEGREE);
}
double degrees_of(double radians) {
    return radians / RADIANS_PER_DEGREE;
}

// Into 0 to 360.
double within_turn(double degrees) {
    const double turn = std::fmod(degrees, 360.0);
    return turn < 0 ? turn + 360 : turn;
}

// Days after J2000.0 of 00:00 UTC of the date.
double days_of_midnight(const CalendarDate& date) {
    return static_cast<double>(days_from_2000(date)) - 0.5;
}

// The correction of the low-accuracy apparent longitude, in degrees, `t` centuries from J2000.0.
// Against VSOP87 that longitude runs 5.6" ahead over 1900 to 2100 on the mean, 1.4" at their
// ends (a parabola in time, which also takes in the taking of UT for TT), and it leaves out the
// largest periodic perturbations of the earth's motion: its swing around its common centre
// with the moon, with the moon's mean elongation D (Meeus, formula 47.2), and the pulls of
// Jupiter and Venus, with the differences of the planets' and the earth's mean longitudes
// (Meeus, table 31.A). The amplitudes are those of a least-squares fit to VSOP87 as PyEphem
// computes it over the two centuries: with them the longitude is within 0.004 degrees of it,
// against 0.009 without, and the declination within 0.0014, against 0.0032.
double longitude_correction(double t) {
    const double elongation = 297.8501921 + 445267.1114034 * t;
    const double jupiter = (100.466457 - 34.351519) + (36000.7698278 - 3036.3027748) * t;
    const double venus = (181.979801 - 100.466457) + (58519.2130302 - 36000.7698278) * t;
    const double sin_jupiter = sin_deg(jupiter);
    const double sin_venus = sin_deg(venus);
    const double sin_2_jupiter = 2 * sin_jupiter * cos_deg(jupiter);
    const double sin_2_venus = 2 * sin_venus * cos_deg(venus);
    const double seconds = -5.557 + 4.110 * t * t + 6.463 * sin_deg(elongation) -
                           7.181 * sin_jupiter + 2.769 * sin_2_jupiter + 4.793 * sin_venus -
                           5.404 * sin_2_venus;
    return seconds / SECONDS_PER_DEGREE;
}

// Meeus, formulas 25.2 to 25.8 and 22.2 with the nutation of 25.8's note, and 28.3 for the
// equation of time; the declination of the longitude with the correction given.
SunPosition corrected_sun_position(double days, double correction) {
    SunPosition sun{};
    const double t = days / DAYS_PER_CENTURY;
    sun.centuries = t;
    sun.mean_longitude = within_turn(280.46646 + t * (36000.76983 + t * 0.0003032));
    sun.mean_anomaly = within_turn(357.52911 + t * (35999.05029 - t * 0.0001537));
    sun.eccentricity = 0.016708634 - t * (0.000042037 + t * 0.0000001267);
    const double m = sun.mean_anomaly;
    const double sin_m = sin_deg(m);
    const double sin_2m = sin_deg(2 * m);
    sun.centre = sin_m * (1.914602 - t * (0.004817 + t * 0.000014)) +
                 sin_2m * (0.019993 - t * 0.000101) + sin_deg(3 * m) * 0.000289;
    const double true_longitude = sun.mean_longitude + sun.centre;
    // The longitude of the moon's ascending node, which drives the nutation.
    const double omega = 125.04 - 1934.136 * t;
    sun.apparent_longitude = true_longitude - 0.00569 - 0.00478 * sin_deg(omega);
    sun.correction = correction;
    const double mean_obliquity =
        23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60) / 60;
    sun.obliquity = mean_obliquity + 0.00256 * cos_deg(omega);
    sun.declination = degrees_of(
        std::asin(sin_deg(sun.obliquity) * sin_deg(sun.apparent_longitude + sun.correction)));
    const double tan_half = std::tan(sun.obliquity / 2 * RADIANS_PER_DEGREE);
    const double y = tan_half * tan_half;
    const double l0 = sun.mean_longitude;
    const double e = sun.eccentricity;
    const double radians = y * sin_deg(2 * l0) - 2 * e * sin_m +
                           4 * e * y * sin_m * cos_deg(2 * l0) - 0.5 * y * y * sin_deg(4 * l0) -
                           1.25 * e * e * sin_2m;
    sun.equation_of_time = degrees_of(radians) * MINUTES_PER_DEGREE;
    return sun;
}

}  // namespace

SunPosition sun_position(double days) {
    return corrected_sun_position(days, longitude_correction(days / DAYS_PER_CENTURY));
}

namespace {

// The sun over a place's day: its positions at the mean noon and half a day either side, and
// Meeus's interpolation of three tabular values (formula 3.3) between them, with its rate. The
// declination and the equation of time are smooth enough that it stays within 1e-5 degrees and
// minutes over the day, and it spares computing the sun's position anew for every step of
// every event. The three take the correction of the longitude at the noon: in half a day it
// moves by 0.7" at most.
class SunOverDay {
  public:
    SunOverDay(const CalendarDate& date, double lon)
        : midnight_(days_of_midnight(date)),
          noon_minutes_(NOON_MINUTES - MINUTES_PER_DEGREE * lon),
          correction_(longitude_correction(at(0) / DAYS_PER_CENTURY)),
          before_(corrected_sun_position(at(-HALF_DAY_MINUTES), correction_)),
          noon_(corrected_sun_position(at(0), correction_)),
          after_(corrected_sun_position(at(HALF_DAY_MINUTES), correction_)) {}

    // At `minutes` UTC from 00:00 of the date, and per minute.
    [[nodiscard]] double declination(double minutes) const {
        return interpolated(before_.declination, noon_.declination, after_.declination, minutes);
    }
    [[nodiscard]] double declination_rate(double minutes) const {
        return rate(before_.declination, noon_.declination, after_.declination, minutes);
    }
    [[nodiscard]] double equation_of_time(double minutes) const {
        return interpolated(before_.equation_of_time, noon_.equation_of_time,
                            after_.equation_of_time, minutes);
    }
    [[nodiscard]] double equation_of_time_rate(double minutes) const {
        return rate(before_.equation_of_time, noon_.equation_of_time, after_.equation_of_time,
                    minutes);
    }

  private:
    static constexpr double HALF_DAY_MINUTES = MINUTES_PER_DAY / 2;

    [[nodiscard]] double at(double from_noon) const {
        return midnight_ + (noon_minutes_ + from_noon) / MINUTES_PER_DAY;
    }
    [[nodiscard]] double interpolated(double before, double noon, double after,
                                      double minutes) const {
        const double n = (minutes - noon_minutes_) / HALF_DAY_MINUTES;
        const double a = noon - before;
        const double b = after - noon;
        return noon + n / 2 * (a + b + n * (b - a));
    }
    [[nodiscard]] double rate(double before, double noon, double after, double minutes) const {
        const double n = (minutes - noon_minutes_) / HALF_DAY_MINUTES;
        const double a = noon - before;
        const double b = after - noon;
        return ((a + b) / 2 + n * (b - a)) / HALF_DAY_MINUTES;
    }

    double midnight_;
    double noon_minutes_;
    double correction_;
    SunPosition before_;
    SunPosition noon_;
    SunPosition after_;
};

// The place, with the sines it needs for every event.
struct Place {
    double lon;
    double sin_lat;
    double cos_lat;
};

// The moment, in minutes UTC from 00:00 of the date, when the apparent solar time of the place
// is `apparent` minutes: 720 is the sun's passage through the meridian, 0 and 1440 those below
// the pole. Apparent solar time is UTC, plus four minutes a degree east, plus the equation of
// time.
double moment_of_apparent_time(const SunOverDay& sun, const Place& place, double apparent) {
    const double mean = apparent - MINUTES_PER_DEGREE * place.lon;
    double minutes = mean;
    for (int round = 0; round < PASSAGE_ROUNDS; ++round) {
        minutes = mean - sun.equation_of_time(minutes);
    }
    return minutes;
}

// The sine of the altitude of the sun seen from the earth's centre, at a passage through the
// meridian above the pole (noon) or below it, where the hour angle is 0 or 180 degrees.
double sine_at_passage(const Place& place, double sin_declination, double cos_declination,
                       bool noon) {
    const double across = place.cos_lat * cos_declination;
    return place.sin_lat * sin_declination + (noon ? across : -across);
}
double sine_at_passage(const Place& place, double declination, bool noon) {
    return sine_at_passage(place, sin_deg(declination), cos_deg(declination), noon);
}

// The sun seen from the earth's centre at one moment: the sine of its altitude, that sine's
// rate per minute, and the sines and cosines its azimuth is made of.
struct SunHeight {
    double sine;
    double rate;
    double sin_declination;
    double cos_declination;
    double sin_hour_angle;
    double cos_hour_angle;
};

SunHeight sun_height(const SunOverDay& sun, const Place& place, double minutes) {
    const double declination = sun.declination(minutes);
    // Degrees west of the meridian: apparent solar time less noon, a degree for four minutes.
    const double hour_angle =
        (minutes + MINUTES_PER_DEGREE * place.lon + sun.equation_of_time(minutes) - NOON_MINUTES) /
        MINUTES_PER_DEGREE;
    SunHeight height{};
    height.sin_declination = sin_deg(declination);
    height.cos_declination = cos_deg(declination);
    height.sin_hour_angle = sin_deg(hour_angle);
    height.cos_hour_angle = cos_deg(hour_angle);
    height.sine = place.sin_lat * height.sin_declination +
                  place.cos_lat * height.cos_declination * height.cos_hour_angle;
    // Radians per minute of the declination and the hour angle.
    const double declination_rate = sun.declination_rate(minutes) * RADIANS_PER_DEGREE;
    const double hour_angle_rate =
        (1 + sun.equation_of_time_rate(minutes)) / MINUTES_PER_DEGREE * RADIANS_PER_DEGREE;
    height.rate = (place.sin_lat * height.cos_declination -
                   place.cos_lat * height.sin_declination * height.cos_hour_angle) *
                      declination_rate -
                  place.cos_lat * height.cos_declination * height.sin_hour_angle * hour_angle_rate;
    return height;
}

// Degrees east of north, 0 to 360.
double azimuth_of(const SunHeight& height, const Place& place) {
    // The sun's direction from the place's horizon: east and north parts.
    const double east = -height.cos_declination * height.sin_hour_angle;
    const double north = height.sin_declination * place.cos_lat -
                         height.cos_declination * height.cos_hour_angle * place.sin_lat;
    return within_turn(degrees_of(std::atan2(east, north)));
}

// A half of the place's day: from its first passage below the pole to its noon, where the sun
// climbs, or from its noon to its second passage below the pole, where it sinks; the sines of
// the sun's altitude at both ends, and of its declination at the noon.
struct HalfDay {
    bool rising;
    double noon;
    double lowest;  // the passage below the pole
    double sine_at_noon;
    double sine_at_lowest;
    double sin_declination_at_noon;
    double cos_declination_at_noon;
};

// The crossing of the altitude whose sine is `sine` in the half day: the sun at the noon at or
// below it has none, nor one that at the passage below the pole is at or above it. Between,
// the sun climbs (or sinks) through it once: Newton's method finds the moment from the hour
// angle at which a sun of the noon's declination stands at that altitude, halving what is left
// of the half day where a step would leave it.
SunEvent crossing(const SunOverDay& sun, const Place& place, const HalfDay& half, double sine) {
    if (half.sine_at_noon <= sine) {
        return {SunEvent::Kind::stays_below, 0, 0};
    }
    if (half.sine_at_lowest >= sine) {
        return {SunEvent::Kind::stays_above, 0, 0};
    }
    double earliest = half.rising ? half.lowest : half.noon;
    double latest = half.rising ? half.noon : half.lowest;
    const double cos_hour_angle = (sine - place.sin_lat * half.sin_declination_at_noon) /
                                  (place.cos_lat * half.cos_declination_at_noon);
    const double half_arc = degrees_of(std::acos(std::fmax(-1.0, std::fmin(1.0, cos_hour_angle))));
    double minutes = half.noon + MINUTES_PER_DEGREE * (half.rising ? -half_arc : half_arc);
    if (!(minutes > earliest && minutes < latest)) {
        minutes = (earliest + latest) / 2;
    }
    SunHeight height{};
    for (int step = 0; step < EVENT_STEPS; ++step) {
        height = sun_height(sun, place, minutes);
        const double below_by = sine - height.sine;
        // Before the crossing the sun is still below the altitude when rising, above it when
        // sinking.
        if ((below_by > 0) == half.rising) {
            earliest = minutes;
        } else {
            latest = minutes;
        }
        double next = (earliest + latest) / 2;
        if (height.rate != 0) {
            const double newton = minutes + below_by / height.rate;
            if (newton > earliest && newton < latest) {
                next = newton;
            }
        }
        const double moved = std::fabs(next - minutes);
        minutes = next;
        if (moved < EVENT_PRECISION_MINUTES) {
            break;
        }
    }
    // The azimuth of the last step's moment, within the precision of the time.
    return {SunEvent::Kind::at, minutes, azimuth_of(height, place)};
}

// The sine of the altitude of the sun seen from the earth's centre when seen from the surface
// at `altitude` degrees, near the horizon.
double geocentric_sine(double altitude) {
    return sin_deg(altitude + SOLAR_PARALLAX_DEG);
}

}  // namespace

SunDay sun_day(const CalendarDate& date, double lat, double lon) {
    const SunOverDay sun(date, lon);
    const Place place{lon, sin_deg(lat), cos_deg(lat)};
    const double noon = moment_of_apparent_time(sun, place, NOON_MINUTES);
    const double first = moment_of_apparent_time(sun, place, 0);
    const double last = moment_of_apparent_time(sun, place, MINUTES_PER_DAY);
    const double declination_at_noon = sun.declination(noon);
    const double sin_declination = sin_deg(declination_at_noon);
    const double cos_declination = cos_deg(declination_at_noon);
    const double sine_at_noon = sine_at_passage(place, sin_declination, cos_declination, true);
    const HalfDay morning{true,
                          noon,
                          first,
                          sine_at_noon,
                          sine_at_passage(place, sun.declination(first), false),
                          sin_declination,
                          cos_declination};
    const HalfDay evening{false,
                          noon,
                          last,
                          sine_at_noon,
                          sine_at_passage(place, sun.declination(last), false),
                          sin_declination,
                          cos_declination};
    const double twilight = geocentric_sine(CIVIL_TWILIGHT_ALTITUDE_DEG);
    const double horizon = geocentric_sine(SUNRISE_ALTITUDE_DEG);
    return {crossing(sun, place, morning, twilight), crossing(sun, place, morning, horizon),
            crossing(sun, place, evening, horizon), crossing(sun, place, evening, twilight)};
}

}  // namespace qeltra
