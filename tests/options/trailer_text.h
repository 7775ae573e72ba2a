// SPDX-License-Identifier: GPL-3.0-or-later
// The trailer after an answer, as the tests of the settings expect it: the lines every
// trailer has before and after those a setting adds (BR G, BR S, BR P).
#pragma once

#include <string>

#include "build_settings.h"

namespace qeltra::test {

inline const std::string TRAILER_HEAD =
    "\r\n------------------------------------------\r\n"
    "Enter BR M to work in Deg,min,sec\r\n"
    "Enter BR D to work in Decimal degrees\r\n"
    "Enter BR H at any prompt for help\r\n"
    "Enter BR L to obtain Locator from Lat/Lon\r\n"
    "Enter BR C to convert Locator to Lat/Lon\r\n";
inline const std::string TRAILER_TAIL =
    "Enter BR Q at any prompt to quit\r\n\r\n" + std::string(TITLE_LINE) + "\r\n";

}  // namespace qeltra::test
