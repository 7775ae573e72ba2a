// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/sun_answer.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "answers/locator_answers.h"
#include "geodesy/grid_locator.h"
#include "geodesy/sun.h"
#include "reply/echoed_word.h"
#include "reply/folded_line.h"
#include "reply/menu.h"
#include "text/characters.h"
#include "text/letter_case.h"

namespace qeltra {

namespace {

// The title line: "Sun 2026-06-21", then the rules of the answer; the line stays within 79
// columns.
constexpr std::string_view SUN_TITLE = "Sun ";
constexpr std::string_view TITLE_RULES =
    " UTC  dawn/dusk civil -6 deg, rise/set upper limb -0 deg 50'";
// Over the columns of each place's line, which place_line lays out.
constexpr std::string_view COLUMN_HEADS =
    "Locator      Lat    Lon  Dawn   Rise    Az  Set     Az  Dusk";
// A place's locator column: the longest locator.
constexpr std::size_t LOCATOR_COLUMN = MAX_LOCATOR_LENGTH;
constexpr std::size_t LAT_COLUMN = 5;  // "89.9N"
constexpr std::size_t LON_COLUMN = 6;  // "179.9W"
// A place's line is at most this long (the longest is one whose twilight lasts all night).
constexpr std::size_t MAX_LINE = 79;
// The words that stand for the rise and set columns (time, azimuth, time, azimuth) when the
// sun does not rise, as wide as those columns.
constexpr std::string_view SUN_STAYS_DOWN = "sun stays down all day";
// The words that stand for all four events.
constexpr std::string_view SUN_STAYS_UP = "sun stays up all day";
constexpr std::string_view SUN_STAYS_BELOW_TWILIGHT = "sun stays below -6 deg all day";
// In the dusk column: the sun sets, but not as far as civil dusk.
constexpr std::string_view TWILIGHT_ALL_NIGHT = "twilight all night";
constexpr std::string_view NO_TIME = "--:-- ";
constexpr std::string_view NO_AZIMUTH = "  -";
constexpr std::int64_t MINUTES_PER_DAY = 1440;
// Words of BR S at most: two locators and a date.
constexpr std::size_t MAX_SUN_WORDS = 3;

// 0 to 99.
void append_two_digits(std::string& text, std::int64_t n) {
    text += static_cast<char>('0' + n / 10);
    text += static_cast<char>('0' + n % 10);
}

std::string date_text(const CalendarDate& date) {
    std::string text = std::to_string(date.year) + "-";
    append_two_digits(text, date.month);
    text += '-';
    append_two_digits(text, date.day);
    return text;
}

// A text right-aligned in `width` columns.
void append_right_aligned(std::string& line, std::string_view text, std::size_t width) {
    line.append(width > text.size() ? width - text.size() : 0, ' ');
    line += text;
}

// Tenths of a degree and the hemisphere's letter ("55.7N", "0.0E"), right-aligned.
void append_degrees(std::string& line, double degrees, char positive, char negative,
                    std::size_t width) {
    const auto tenths = static_cast<std::int64_t>(std::floor(std::fabs(degrees) * 10 + 0.5));
    std::string text = std::to_string(tenths / 10);
    text += '.';
    text += static_cast<char>('0' + tenths % 10);
    text += degrees < 0 && tenths != 0 ? negative : positive;
    append_right_aligned(line, text, width);
}

// HH:MM to the nearest minute, then "+" for the UTC day after the date, "-" for the day
// before, or a blank.
void append_time(std::string& line, const SunEvent& event) {
    if (event.kind != SunEvent::Kind::at) {
        line += NO_TIME;
        return;
    }
    const auto minutes = static_cast<std::int64_t>(std::floor(event.minutes + 0.5));
    const std::int64_t day = minutes >= 0 ? minutes / MINUTES_PER_DAY
                                          : -((MINUTES_PER_DAY - 1 - minutes) / MINUTES_PER_DAY);
    const std::int64_t of_day = minutes - day * MINUTES_PER_DAY;
    append_two_digits(line, of_day / 60);
    line += ':';
    append_two_digits(line, of_day % 60);
    line += day > 0 ? '+' : day < 0 ? '-' : ' ';
}

// Whole degrees east of north, 0 to 359, in three columns.
void append_azimuth(std::string& line, const SunEvent& event) {
    if (event.kind != SunEvent::Kind::at) {
        line += NO_AZIMUTH;
        return;
    }
    const auto degrees = static_cast<std::int64_t>(std::floor(event.azimuth + 0.5)) % 360;
    append_right_aligned(line, std::to_string(degrees), 3);
}

// The events of a place's line, after its position.
void append_events(std::string& line, const SunDay& day) {
    if (day.rise.kind == SunEvent::Kind::stays_above &&
        day.set.kind == SunEvent::Kind::stays_above) {
        line += SUN_STAYS_UP;
        return;
    }
    if (day.dawn.kind == SunEvent::Kind::stays_below &&
        day.dusk.kind == SunEvent::Kind::stays_below) {
        line += SUN_STAYS_BELOW_TWILIGHT;
        return;
    }
    append_time(line, day.dawn);
    line += ' ';
    if (day.rise.kind != SunEvent::Kind::at && day.set.kind != SunEvent::Kind::at) {
        line += SUN_STAYS_DOWN;
    } else {
        append_time(line, day.rise);
        line += ' ';
        append_azimuth(line, day.rise);
        line += "  ";
        append_time(line, day.set);
        line += ' ';
        append_azimuth(line, day.set);
    }
    line += "  ";
    if (day.dusk.kind == SunEvent::Kind::stays_above) {
        line += TWILIGHT_ALL_NIGHT;
    } else {
        append_time(line, day.dusk);
    }
    while (line.back() == ' ') {
        line.pop_back();
    }
}

std::string place_line(const std::string& locator, const CalendarDate& date) {
    const CellCentre centre = cell_centre(locator);
    std::string line = locator;
    line.reserve(MAX_LINE);
    line.append(LOCATOR_COLUMN - std::min(locator.size(), LOCATOR_COLUMN), ' ');
    line += ' ';
    append_degrees(line, centre.lat, 'N', 'S', LAT_COLUMN);
    line += ' ';
    append_degrees(line, centre.lon, 'E', 'W', LON_COLUMN);
    line += "  ";
    append_events(line, sun_day(date, centre.lat, centre.lon));
    return line;
}

bool starts_with_digit(std::string_view word) {
    return !word.empty() && is_digit(word.front());
}

constexpr std::string_view TOO_MANY_WORDS =
    "Sorry, too many words: BR S Locator1 Locator2 YYYY-MM-DD at most";
// "Sorry, 2026-02-30 is no date: type YYYY-MM-DD, 1900 to 2100".
constexpr std::string_view SORRY = "Sorry, ";
constexpr std::string_view NO_DATE = " is no date: type YYYY-MM-DD, 1900 to 2100";
// "Sorry, the clock here says 2150-01-01: type a date, YYYY-MM-DD, 1900 to 2100".
constexpr std::string_view CLOCK_SAYS = "Sorry, the clock here says ";
constexpr std::string_view CLOCK_NO_DATE = ": type a date, YYYY-MM-DD, 1900 to 2100";
constexpr std::string_view NO_HOME_REFUSAL =
    "Sorry, no home locator is set here: enter one, BR S Locator";

// The refusal of BR S's words, or nullopt; `date` and `locators` then hold what they name.
std::optional<std::string> read_sun_words(Run& run, CalendarDate& date,
                                          std::vector<std::string>& locators) {
    const Invocation& invocation = run.invocation;
    for (std::size_t n = 1; n <= invocation.arg_words.size() && !invocation.word(n).empty(); ++n) {
        locators.push_back(invocation.word(n));
    }
    const bool dated = !locators.empty() && starts_with_digit(locators.back());
    if (locators.size() > (dated ? MAX_SUN_WORDS : MAX_SUN_WORDS - 1)) {
        return std::string(TOO_MANY_WORDS);
    }
    if (dated) {
        const std::optional<CalendarDate> named = sun_date_of(locators.back());
        if (!named) {
            return std::string(SORRY) + echoed_word(locators.back()) + std::string(NO_DATE);
        }
        date = *named;
        locators.pop_back();
    } else {
        const UtcDate today = run.clock.today();
        date = {today.year, today.month, today.day};
        if (!is_sun_date(date)) {
            return std::string(CLOCK_SAYS) + date_text(date) + std::string(CLOCK_NO_DATE);
        }
    }
    if (locators.empty()) {
        if (!run.settings.home) {
            return std::string(NO_HOME_REFUSAL);
        }
        locators.push_back(*run.settings.home);
    }
    return std::nullopt;
}

}  // namespace

void answer_sun(Run& run) {
    CalendarDate date;
    std::vector<std::string> locators;
    const std::optional<std::string> refusal = read_sun_words(run, date, locators);
    ReplyWriter& reply = start_reply(run);
    if (refusal) {
        write_folded_line(reply, *refusal);
    } else {
        write_sun_days(reply, date, locators);
    }
    write_trailer(reply, menu_verbs(run.settings));
}

void write_sun_days(ReplyWriter& reply, const CalendarDate& date,
                    std::span<const std::string> locators) {
    std::vector<std::string> upper(locators.begin(), locators.end());
    for (std::string& locator : upper) {
        upper_case_letters(locator);
        if (const std::optional<std::string> refusal = locator_refusal(locator)) {
            write_folded_line(reply, *refusal);
            return;
        }
    }
    reply.write_line(std::string(SUN_TITLE) + date_text(date) + std::string(TITLE_RULES));
    reply.write_line(COLUMN_HEADS);
    for (const std::string& locator : upper) {
        reply.write_line(place_line(locator, date));
    }
}

std::optional<CalendarDate> sun_date_of(std::string_view word) {
    // YYYY-MM-DD: the dashes at these places, digits everywhere else.
    constexpr std::size_t LENGTH = 10;
    constexpr std::size_t DASHES[] = {4, 7};
    if (word.size() != LENGTH || word[DASHES[0]] != '-' || word[DASHES[1]] != '-') {
        return std::nullopt;
    }
    const auto digits = [word](std::size_t from, std::size_t to) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (!is_digit(word[i])) {
                return std::nullopt;
            }
            value = value * 10 + (word[i] - '0');
        }
        return value;
    };
    const std::optional<int> year = digits(0, DASHES[0]);
    const std::optional<int> month = digits(DASHES[0] + 1, DASHES[1]);
    const std::optional<int> day = digits(DASHES[1] + 1, LENGTH);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    const CalendarDate date{*year, *month, *day};
    return is_sun_date(date) ? std::optional<CalendarDate>(date) : std::nullopt;
}

}  // namespace qeltra
