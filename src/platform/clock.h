// SPDX-License-Identifier: GPL-3.0-or-later
// The clock the program reads for one thing only: today's date in UTC, where a request names
// no date of its own. A run that is given a date never reads it.
#pragma once

namespace qeltra {

// A day of the Gregorian calendar.
struct UtcDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Today's date in UTC.
    virtual UtcDate today() = 0;
};

}  // namespace qeltra
