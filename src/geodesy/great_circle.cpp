// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/great_circle.h"

#include <cmath>

#include "geodesy/checked_trig.h"
#include "geodesy/precise_great_circle.h"

namespace qeltra {

namespace {

// A first latitude beyond 89.99 degrees (as a Real 89.98999786376953) counts as a pole: there
// the cosine of the latitude in the azimuth's divisor comes too close to 0.
constexpr Real POLE_LIMIT = 89.99F;
// Compared with a stored cosine, and held as a double: no Real lies between it and 1, so only
// a cosine stored as 1.0 or more is "too close" (about 1.5 km on one meridian), and only one
// stored as -1.0 or less counts as antipodal.
constexpr double CLOSENESS_LIMIT = 0.9999999999;
// Keeps the azimuth's arccos strictly inside -1 < x < 1 when rounding pushes the cosine to
// +-1 or past it. The limit is the Real nearest 0.999999, 0.9999989867210388, whose arccos is
// about 0.08 degrees: an azimuth closer than that to north or south is taken as 0 or 180.
constexpr Real AZIMUTH_CLAMP = 0.999999F;
// Degrees in a half and a whole turn; the steps per unit that the azimuth and the distance
// (tenths) and the miles (hundredths) are shown in.
constexpr double HALF_TURN_DEG = 180;
constexpr double FULL_TURN_DEG = 360;
constexpr double TENTHS = 10;
constexpr double HUNDREDTHS = 100;

// -1, 0 or +1.
int sign_of(double x) {
    if (x > 0) {
        return 1;
    }
    return x < 0 ? -1 : 0;
}

// Rounds to tenths with exact halves to the even tenth (nearbyint in the default rounding
// mode), then stores.
Real round_to_tenths_half_even(Real x) {
    return store_real(std::nearbyint(static_cast<double>(x) * TENTHS) / TENTHS);
}

// The first position is a pole: the distances along the meridian of the second position.
BearingAnswer pole_answer(Real lat1_rad, Real lat2_rad) {
    const double quarter_turn = static_cast<double>(PI) / 2;
    const double off_pole = sign_of(lat2_rad) == sign_of(lat1_rad)
                                ? quarter_turn - std::fabs(lat2_rad)
                                : quarter_turn + std::fabs(lat2_rad);
    const Real pole_km = store_real(off_pole * EARTH_RADIUS_KM);
    BearingAnswer answer{BearingAnswer::Kind::pole};
    answer.short_km = store_real(std::floor(pole_km));
    answer.long_km =
        store_real(std::floor(static_cast<double>(PI) * EARTH_RADIUS_KM * 2 - pole_km));
    return answer;
}

// The angle at the first position between its meridian and the great circle to the second,
// 0 to 180 degrees, whichever side the second lies.
Real azimuth_from_meridian(Real lat1_rad, Real lat2_rad, Real central_angle) {
    const Real az_cos =
        store_real((checked_sin(lat2_rad) - checked_sin(lat1_rad) * checked_cos(central_angle)) /
                   (checked_sin(central_angle) * checked_cos(lat1_rad)));
    if (az_cos > AZIMUTH_CLAMP) {
        return 0;
    }
    if (az_cos < -AZIMUTH_CLAMP) {
        return store_real(HALF_TURN_DEG);
    }
    return store_real(static_cast<double>(store_real(arccos(az_cos))) * DEG_PER_RAD);
}

}  // namespace

bool starts_at_pole(const Positions& positions) {
    return !(std::fabs(positions.lat1) <= POLE_LIMIT);
}

BearingAnswer compute_bearing_answer(const Positions& positions, Arithmetic arithmetic) {
    if (arithmetic == Arithmetic::precise) {
        if (!starts_at_pole(positions)) {
            return precise_path_answer(positions_in_double(positions));
        }
    }
    const Real lat1_rad = store_real(static_cast<double>(positions.lat1) * RAD_PER_DEG);
    const Real lon1_rad = store_real(static_cast<double>(positions.lon1) * RAD_PER_DEG);
    const Real lat2_rad = store_real(static_cast<double>(positions.lat2) * RAD_PER_DEG);
    const Real lon2_rad = store_real(static_cast<double>(positions.lon2) * RAD_PER_DEG);
    if (starts_at_pole(positions)) {
        return pole_answer(lat1_rad, lat2_rad);
    }

    const double lon_difference = static_cast<double>(lon2_rad) - lon1_rad;
    const Real cos_c =
        store_real(checked_sin(lat1_rad) * checked_sin(lat2_rad) +
                   checked_cos(lat1_rad) * checked_cos(lat2_rad) * checked_cos(lon_difference));
    if (cos_c > CLOSENESS_LIMIT) {
        return BearingAnswer{BearingAnswer::Kind::too_close};
    }
    if (cos_c < -CLOSENESS_LIMIT) {
        BearingAnswer answer{BearingAnswer::Kind::antipodes};
        // Half the circumference, floored without being stored first.
        answer.short_km = store_real(std::floor(static_cast<double>(EARTH_RADIUS_KM) * PI));
        return answer;
    }

    const Real central_angle = store_real(arccos(cos_c));
    const Real short_km = store_real(static_cast<double>(central_angle) * EARTH_RADIUS_KM);
    const Real long_km =
        store_real(static_cast<double>(PI) * EARTH_RADIUS_KM * 2 - static_cast<double>(short_km));
    const Real azimuth = azimuth_from_meridian(lat1_rad, lat2_rad, central_angle);

    // The second position counts as east when the sine of the difference is 0.
    const bool east = checked_sin(lon_difference) >= 0;
    Real short_az = east ? azimuth : store_real(FULL_TURN_DEG - azimuth);
    Real long_az = store_real(east ? azimuth + HALF_TURN_DEG : HALF_TURN_DEG - azimuth);
    long_az = round_to_tenths_half_even(long_az);
    short_az = round_to_tenths_half_even(short_az);

    BearingAnswer answer{BearingAnswer::Kind::paths};
    // Cut, not rounded: a distance shown never exceeds the one computed.
    answer.short_km = store_real(std::floor(static_cast<double>(short_km) * TENTHS) / TENTHS);
    const Real short_miles = store_real(static_cast<double>(short_km) * KM_TO_MI);
    answer.short_miles =
        store_real(std::floor(static_cast<double>(short_miles) * HUNDREDTHS) / HUNDREDTHS);
    answer.short_az = short_az;
    answer.long_km = long_km;
    answer.long_miles = store_real(static_cast<double>(long_km) * KM_TO_MI);
    answer.long_az = long_az;
    return answer;
}

double arccos(double x) {
    const double stored = store_real(x);
    return static_cast<double>(PI) / 2 - std::atan(stored / std::sqrt(1 - stored * stored));
}

}  // namespace qeltra
