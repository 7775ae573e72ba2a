// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/precise_great_circle.h"

#include <cmath>
#include <numbers>

#include "geodesy/checked_trig.h"

namespace qeltra {

namespace {

constexpr double HALF_CIRCUMFERENCE_KM = std::numbers::pi * EARTH_RADIUS_KM;
constexpr double KM_PER_MILE = 1.609344;
// A shown azimuth is a whole number of tenths of a degree, 0 to 3599.
constexpr double TENTHS_PER_TURN = 3600;

// To the nearest step, halves up.
double rounded(double value, double steps_per_unit) {
    return std::floor(value * steps_per_unit + 0.5) / steps_per_unit;
}

// Degrees east of north to the nearest tenth, 0 to 359.9: north is 0 from either side.
Real shown_azimuth(double degrees) {
    double tenths = std::fmod(std::floor(degrees * 10 + 0.5), TENTHS_PER_TURN);
    if (tenths < 0) {
        tenths += TENTHS_PER_TURN;
    }
    return store_real(tenths / 10);
}

}  // namespace

BearingAnswer precise_path_answer(const PrecisePositions& positions) {
    const double lat1 = positions.lat1 * RADIANS_PER_DEGREE;
    const double lat2 = positions.lat2 * RADIANS_PER_DEGREE;
    const double lon_difference = (positions.lon2 - positions.lon1) * RADIANS_PER_DEGREE;
    const double sin_lat1 = checked_sin(lat1);
    const double cos_lat1 = checked_cos(lat1);
    const double sin_lat2 = checked_sin(lat2);
    const double cos_lat2 = checked_cos(lat2);
    const double sin_lon = checked_sin(lon_difference);
    const double cos_lon = checked_cos(lon_difference);

    // The second position as a unit vector in the first position's own frame: its east, north
    // and up components. The central angle lies between up and that vector, the azimuth between
    // north and its east and north part.
    const double east = cos_lat2 * sin_lon;
    const double north = cos_lat1 * sin_lat2 - sin_lat1 * cos_lat2 * cos_lon;
    const double along = sin_lat1 * sin_lat2 + cos_lat1 * cos_lat2 * cos_lon;
    const double short_km = std::atan2(std::hypot(east, north), along) * EARTH_RADIUS_KM;
    if (short_km < PRECISE_CLOSENESS_KM) {
        return BearingAnswer{BearingAnswer::Kind::too_close};
    }
    if (HALF_CIRCUMFERENCE_KM - short_km < PRECISE_CLOSENESS_KM) {
        BearingAnswer answer{BearingAnswer::Kind::antipodes};
        answer.short_km = store_real(std::floor(HALF_CIRCUMFERENCE_KM));
        return answer;
    }
    const double long_km = 2 * HALF_CIRCUMFERENCE_KM - short_km;
    const double azimuth = std::atan2(east, north) / RADIANS_PER_DEGREE;

    BearingAnswer answer{BearingAnswer::Kind::paths};
    answer.short_km = store_real(rounded(short_km, 10));
    answer.short_miles = store_real(rounded(short_km / KM_PER_MILE, 100));
    answer.short_az = shown_azimuth(azimuth);
    answer.long_km = store_real(long_km);
    answer.long_miles = store_real(long_km / KM_PER_MILE);
    answer.long_az = shown_azimuth(azimuth + 180);
    return answer;
}

}  // namespace qeltra
