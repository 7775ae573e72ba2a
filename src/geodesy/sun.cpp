// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/sun.h"

#include <cmath>

#include "geodesy/checked_trig.h"

namespace qeltra {

namespace {

constexpr double DAYS_PER_CENTURY = 36525;
constexpr double MINUTES_PER_DAY = 1440;
// The mean sun crosses the meridian at 12:00 UTC at longitude 0, and four minutes later for
// each degree further west.
constexpr double NOON_MINUTES = 720;
constexpr double MINUTES_PER_DEGREE = 4;
// The rounds of an event's time after the one at noon: each takes the sun's position at the
// time the round before found. The declination moves at most 0.4 degrees a day, so each round
// shrinks the error of the time some hundred times: the one at noon leaves minutes at 65
// degrees of latitude, the second a few seconds, the third a hundredth of that.
constexpr int EVENT_ROUNDS = 2;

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

}  // namespace

// Meeus, formulas 25.2 to 25.8 and 22.2 with the nutation of 25.8's note, and 28.3 for the
// equation of time.
SunPosition sun_position(double days) {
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
    const double mean_obliquity =
        23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60) / 60;
    sun.obliquity = mean_obliquity + 0.00256 * cos_deg(omega);
    sun.declination =
        degrees_of(std::asin(sin_deg(sun.obliquity) * sin_deg(sun.apparent_longitude)));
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

namespace {

// The sun over a place's day: its positions at the mean noon and half a day either side, and
// Meeus's interpolation of three tabular values (formula 3.3) between them. The declination and
// the equation of time are smooth enough that it stays within 1e-5 degrees and minutes over
// the day, and it spares computing the sun's position anew for every round of every event.
class SunOverDay {
  public:
    SunOverDay(const CalendarDate& date, double lon)
        : midnight_(days_of_midnight(date)),
          noon_minutes_(NOON_MINUTES - MINUTES_PER_DEGREE * lon),
          before_(sun_position(at(-HALF_DAY_MINUTES))),
          noon_(sun_position(at(0))),
          after_(sun_position(at(HALF_DAY_MINUTES))) {}

    [[nodiscard]] double noon_minutes() const { return noon_minutes_; }
    // At `minutes` UTC from 00:00 of the date.
    [[nodiscard]] double declination(double minutes) const {
        return interpolated(before_.declination, noon_.declination, after_.declination, minutes);
    }
    [[nodiscard]] double equation_of_time(double minutes) const {
        return interpolated(before_.equation_of_time, noon_.equation_of_time,
                            after_.equation_of_time, minutes);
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

    double midnight_;
    double noon_minutes_;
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

SunEvent crossing(const SunOverDay& sun, const Place& place, double altitude, bool rising) {
    const double sin_altitude = sin_deg(altitude);
    SunEvent event;
    event.minutes = sun.noon_minutes();
    double hour_angle = 0;  // degrees, west of the meridian positive
    double declination = 0;
    for (int round = 0; round <= EVENT_ROUNDS; ++round) {
        declination = sun.declination(event.minutes);
        const double equation_of_time = sun.equation_of_time(event.minutes);
        const double cos_hour_angle = (sin_altitude - place.sin_lat * sin_deg(declination)) /
                                      (place.cos_lat * cos_deg(declination));
        if (cos_hour_angle > 1) {
            return {SunEvent::Kind::stays_below, 0, 0};
        }
        if (cos_hour_angle < -1) {
            return {SunEvent::Kind::stays_above, 0, 0};
        }
        const double half_arc = degrees_of(std::acos(cos_hour_angle));
        hour_angle = rising ? -half_arc : half_arc;
        // Apparent solar time is UTC, plus four minutes a degree east, plus the equation of
        // time; at the event it is noon plus the hour angle.
        event.minutes =
            NOON_MINUTES + MINUTES_PER_DEGREE * (hour_angle - place.lon) - equation_of_time;
    }
    // The sun's direction from the place's horizon: east and north parts.
    const double east = -cos_deg(declination) * sin_deg(hour_angle);
    const double north = sin_deg(declination) * place.cos_lat -
                         cos_deg(declination) * cos_deg(hour_angle) * place.sin_lat;
    event.azimuth = within_turn(degrees_of(std::atan2(east, north)));
    return event;
}

}  // namespace

SunDay sun_day(const CalendarDate& date, double lat, double lon) {
    const SunOverDay sun(date, lon);
    const Place place{lon, sin_deg(lat), cos_deg(lat)};
    return {crossing(sun, place, CIVIL_TWILIGHT_ALTITUDE_DEG, true),
            crossing(sun, place, SUNRISE_ALTITUDE_DEG, true),
            crossing(sun, place, SUNRISE_ALTITUDE_DEG, false),
            crossing(sun, place, CIVIL_TWILIGHT_ALTITUDE_DEG, false)};
}

}  // namespace qeltra
