// SPDX-License-Identifier: GPL-3.0-or-later
// Days of the Gregorian calendar: which year, month and day make a date, and how many days a
// date lies from 2000-01-01, the count the sun's equations run on.
#pragma once

#include <cstdint>

namespace qeltra {

struct CalendarDate {
    int year = 2000;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to the length of the month
};

// The years the sun's answers are given for: the low-accuracy solar equations hold their
// hundredth of a degree well beyond them, and the calendar's leap rule is that of today.
inline constexpr int FIRST_SUN_YEAR = 1900;
inline constexpr int LAST_SUN_YEAR = 2100;

// Whether the month has that day, in a year from FIRST_SUN_YEAR to LAST_SUN_YEAR.
bool is_sun_date(const CalendarDate& date);

// Days from 2000-01-01 to the date (negative before it), of any Gregorian date.
std::int64_t days_from_2000(const CalendarDate& date);

}  // namespace qeltra
