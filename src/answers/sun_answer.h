// SPDX-License-Identifier: GPL-3.0-or-later
// The answer to BR S, with the dx verbs on: civil dawn, sunrise, sunset and civil dusk at one
// locator's centre or two (the greyline between them), in UTC, with the sun's azimuth at rise
// and set.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "geodesy/calendar_date.h"
#include "reply/reply_writer.h"
#include "run/run.h"

namespace qeltra {

// BR S, BR S LOC or BR S LOC1 LOC2, each with a date YYYY-MM-DD last (today in UTC without
// it, the one time a run reads the clock): the answer or the one line of its refusal, then
// the trailer. Without a locator it is the home locator's day.
void answer_sun(Run& run);

// Writes into the open reply the day of the sun at each locator (letters in any case) on
// `date`, or the one line that refuses the first that is no locator.
void write_sun_days(ReplyWriter& reply, const CalendarDate& date,
                    std::span<const std::string> locators);

// The date of a word YYYY-MM-DD, in the years the sun's answers are given for; nullopt for any
// other word.
std::optional<CalendarDate> sun_date_of(std::string_view word);

}  // namespace qeltra
