// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/calendar_date.h"

namespace qeltra {

namespace {

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : DAYS[month - 1];
}

// Days from 1970-01-01 to 2000-01-01.
constexpr std::int64_t DAYS_1970_TO_2000 = 10957;

}  // namespace

bool is_sun_date(const CalendarDate& date) {
    return date.year >= FIRST_SUN_YEAR && date.year <= LAST_SUN_YEAR && date.month >= 1 &&
           date.month <= 12 && date.day >= 1 && date.day <= days_in_month(date.year, date.month);
}

// Counted in eras of 400 years, which repeat the calendar exactly, from a year that starts in
// March, so that the leap day is the last day of its year.
std::int64_t days_from_2000(const CalendarDate& date) {
    const std::int64_t year = date.month <= 2 ? std::int64_t{date.year} - 1 : date.year;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t month_from_march = date.month > 2 ? date.month - 3 : date.month + 9;
    const std::int64_t day_of_year = (153 * month_from_march + 2) / 5 + date.day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468 - DAYS_1970_TO_2000;
}

}  // namespace qeltra
