// SPDX-License-Identifier: GPL-3.0-or-later
// The trailer after an answer, as the tests of the answers and of the settings expect it: the
// lines every trailer has before and after those a setting adds (BR G, BR S, BR P), and the
// whole trailer without them and with each setting's.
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

// The line of the grid verbs setting, and the lines of the dx verbs setting.
inline const std::string GRID_LINE = "Enter BR G for bearing/range from Locator to Locator\r\n";
inline const std::string DX_LINES =
    "Enter BR S for sunrise/sunset at a Locator\r\n"
    "Enter BR P for the way to a call sign's country\r\n";

inline const std::string TRAILER = TRAILER_HEAD + TRAILER_TAIL;
// With a setting the trailer names its verbs too, as the menu does.
inline const std::string GRID_TRAILER = TRAILER_HEAD + GRID_LINE + TRAILER_TAIL;
inline const std::string DX_TRAILER = TRAILER_HEAD + DX_LINES + TRAILER_TAIL;

}  // namespace qeltra::test
