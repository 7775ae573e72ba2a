// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/locator_answers.h"

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "base/letter_case.h"
#include "base/number_reading.h"
#include "build_settings.h"
#include "geodesy/locator.h"
#include "reply/menu.h"
#include "session/entry_check.h"

namespace qeltra {

namespace {

// The first line of the BR C instructions names the lengths taken: 2 to 10 characters with
// the grid verbs.
constexpr std::string_view LOCATOR_INSTRUCTIONS_TITLE =
    "Locator-to-Coordinate conversion routine for 4 and 6-Digit Locators";
constexpr std::string_view GRID_LOCATOR_INSTRUCTIONS_TITLE =
    "Locator-to-Coordinate conversion routine for 2 to 10-Digit Locators";
constexpr std::string_view LOCATOR_INSTRUCTIONS[] = {
    LOCATOR_CREDIT,
    "If 4 digits, approximate center of area is assumed.",
    "",
    "Enter the Locator to be converted as follows",
    "",
    "BR C Locator"};
constexpr std::string_view POSITION_INSTRUCTIONS[] = {
    "Coordinate-to-locator conversion routine",
    LOCATOR_CREDIT,
    "Enter the desired grid locator's Latitude Longitude",
    "in Degrees and Minutes as exactly as follows, spaces count",
    "",
    "BR L LatDeg LatMin LonDeg LonMin",
    "",
    "Enter minus sign ('-') for South Latitude or East Longitude",
    "IF 0 Degrees East or South, use minus sign ('-') with minutes",
    "(Examples:  -31 10.1    or     0  -10.1  )"};

void write_lines(ReplyWriter& reply, std::span<const std::string_view> lines) {
    for (const std::string_view line : lines) {
        reply.write_line(line);
    }
}

bool has_words(const Invocation& invocation, std::size_t count) {
    for (std::size_t n = 1; n <= count; ++n) {
        if (invocation.word(n).empty()) {
            return false;
        }
    }
    return true;
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// What BR L's instructions call its words, in order.
constexpr std::string_view POSITION_WORD_NAMES[] = {"LatDeg", "LatMin", "LonDeg", "LonMin"};

// With entry checks, the first of BR L's words that is no plain number is refused in one line.
bool refuse_position_words(Run& run) {
    const std::span<const std::string> words = std::span(run.invocation.arg_words).first(4);
    const std::optional<WordFault> fault = position_words_fault(words);
    if (!fault) {
        return false;
    }
    ReplyWriter& reply = start_reply(run);
    reply.write_line("Sorry, " + std::string(POSITION_WORD_NAMES[fault->index]) + " " +
                     words[fault->index] + " is no plain number: " +
                     (fault->with_point ? "type " + *fault->with_point + " instead"
                                        : std::string("type digits, a point, a minus sign only")));
    write_trailer(reply, menu_verbs(run.settings));
    return true;
}

void write_limits_refusal(ReplyWriter& reply) {
    reply.write_line("ENTRY INCORRECT.  MAXIMUM COORDINATES:");
    reply.write_line("89 DEG LATITUDE, 179 DEG LONGITUDE,");
    reply.write_line("AND 59.99 MINUTES");
    reply.write_line("Try Again");
}

void write_entry_line(ReplyWriter& reply, std::string_view lead, const DegreesMinutes& axis,
                      std::string_view label) {
    reply.write_text(lead);
    reply.write_real(axis.degrees);
    reply.write_text("/");
    reply.write_real(axis.minutes);
    reply.write_line(label);
}

void write_position_part(ReplyWriter& reply, const DegreesMinutes& angle,
                         std::string_view positive_label, std::string_view negative_label) {
    reply.write_real(angle.degrees);
    reply.write_text("DEG ");
    reply.write_real(angle.minutes);
    reply.write_text("MIN ");
    reply.write_line(angle.negative ? negative_label : positive_label);
}

}  // namespace

void answer_position_to_locator(Run& run) {
    const Invocation& invocation = run.invocation;
    if (!has_words(invocation, 4)) {
        write_lines(start_reply(run), POSITION_INSTRUCTIONS);
        return;
    }
    if (run.settings.entry_checks && refuse_position_words(run)) {
        return;
    }
    const Real lat_deg = store_real(number_value(invocation.word(1)));
    const Real lat_min = store_real(number_value(invocation.word(2)));
    const Real lon_deg = store_real(number_value(invocation.word(3)));
    const Real lon_min = store_real(number_value(invocation.word(4)));
    ReplyWriter& reply = start_reply(run);
    write_position_to_locator(reply, lat_deg, lat_min, lon_deg, lon_min, run.settings);
    write_trailer(reply, menu_verbs(run.settings));
}

void answer_locator_to_position(Run& run) {
    ReplyWriter& reply = start_reply(run);
    if (!has_words(run.invocation, 1)) {
        reply.write_line(run.settings.grid_verbs ? GRID_LOCATOR_INSTRUCTIONS_TITLE
                                                 : LOCATOR_INSTRUCTIONS_TITLE);
        write_lines(reply, LOCATOR_INSTRUCTIONS);
        return;
    }
    write_locator_to_position(reply, run.invocation.word(1), run.settings.grid_verbs);
    write_trailer(reply, menu_verbs(run.settings));
}

void write_position_to_locator(ReplyWriter& reply, Real lat_deg, Real lat_min, Real lon_deg,
                               Real lon_min, const Settings& settings) {
    const TypedPositionLocator located = locate_typed_position(lat_deg, lat_min, lon_deg, lon_min);
    if (!located.within_limits) {
        write_limits_refusal(reply);
        return;
    }
    reply.write_line("");
    write_entry_line(reply, "At  ", located.lon,
                     located.lon.negative ? "E Longitude" : "W Longitude");
    write_entry_line(reply, "And ", located.lat,
                     located.lat.negative ? "S Latitude" : "N Latitude");
    // East positive there.
    const std::string extended = extended_locator_of(located.exact_lat, -located.exact_lon);
    reply.write_text("The Gridlocator is ");
    reply.write_line(settings.precise_bearings ? std::string_view(extended).substr(0, 6)
                                               : std::string_view(located.locator));
    if (settings.grid_verbs) {
        reply.write_text("The extended locator is ");
        reply.write_line(extended);
    }
    reply.write_line(LOCATOR_CREDIT);
    reply.write_line("");
}

void write_locator_to_position(ReplyWriter& reply, std::string word, bool grid_verbs) {
    if (grid_verbs) {
        upper_case_letters(word);
        if (const std::optional<LocatorFault> fault = locator_fault(word)) {
            reply.write_line(locator_refusal_line(word, *fault));
            return;
        }
        if (word.size() != 4 && word.size() != 6) {
            write_locator_position_lines(reply, word, shown_position(cell_centre(word)));
            reply.write_line(LOCATOR_CREDIT);
            reply.write_line("");
            return;
        }
    }
    const std::optional<std::string> locator = full_locator(std::move(word));
    if (!locator) {
        reply.write_line("Sorry, cant calculate your entry, try again");
        return;
    }
    write_locator_position_lines(reply, *locator, position_of(*locator));
    reply.write_line(LOCATOR_CREDIT);
    reply.write_line("");
}

void write_locator_position_lines(ReplyWriter& reply, std::string_view locator,
                                  const GridPosition& position) {
    reply.write_text(locator);
    reply.write_text(" = ");
    write_position_part(reply, degrees_minutes_of(position.lon), "W LONG", "E LONG");
    reply.tab_to_column(10);
    write_position_part(reply, degrees_minutes_of(position.lat), "N LAT", "S LAT");
}

std::string locator_refusal_line(const std::string& word, const LocatorFault& fault) {
    if (fault.kind == LocatorFault::Kind::length) {
        return "Sorry, " + word + " has " + counted(word.size(), "character", "characters") +
               "; a locator has 2, 4, 6, 8 or 10";
    }
    return "Sorry, " + word + " has " + word[fault.position - 1] + " at character " +
           std::to_string(fault.position) + "; a locator has " + fault.first + " to " + fault.last +
           " there";
}

GridPosition shown_position(const CellCentre& centre) {
    return {store_real(centre.lat), store_real(-centre.lon)};
}

}  // namespace qeltra
