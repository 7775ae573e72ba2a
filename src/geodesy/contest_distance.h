// SPDX-License-Identifier: GPL-3.0-or-later
// The contest distance: how VHF and UHF contests under IARU Region 1 rules score a contact
// between two locators' centres.
//
// The rule takes the central angle from the spherical law of cosines, in degrees, at 111.2 km a
// degree, and scores one point per whole kilometre plus one. Its own worked example is JO55WW
// to JO65FR, 43.17 km and 44 points (ContestDistance.TheRulesWorkedExampleAndTheSameLocatorTwice).
#pragma once

#include <cstdint>

#include "geodesy/grid_locator.h"

namespace qeltra {

// Kilometres per degree of central angle, as the rule fixes it.
inline constexpr double CONTEST_KM_PER_DEGREE = 111.2;

struct ContestDistance {
    // The kilometres cut to hundredths, so that the whole kilometres shown are those scored.
    std::int64_t hundredths_km = 0;
    std::int64_t points = 1;
};

ContestDistance contest_distance(const CellCentre& from, const CellCentre& to);

}  // namespace qeltra
