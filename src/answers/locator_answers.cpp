// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/locator_answers.h"

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "base/number_reading.h"
#include "build_settings.h"
#include "geodesy/locator.h"
#include "reply/echoed_word.h"
#include "reply/folded_line.h"
#include "reply/menu.h"
#include "session/entry_check.h"
#include "text/letter_case.h"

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
// A typed minus means South or East, so longitudes in this file are West positive up to the call
// of extended_locator_of, which wants them East positive.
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

// Words count from 1, word 0 not being looked at. The first empty one ends the search, so three
// words with a count of 4 give false.
bool has_words(const Invocation& invocation, std::size_t count) {
    for (std::size_t n = 1; n <= count; ++n) {
        if (invocation.word(n).empty()) {
            return false;
        }
    }
    return true;
}

// Only a count of 1 takes the singular: "1 character", but "0 characters" and "3 characters".
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// What BR L's instructions call its words, in order.
constexpr std::string_view POSITION_WORD_NAMES[] = {"LatDeg", "LatMin", "LonDeg", "LonMin"};
// "Sorry, LatMin 21,5 is no plain number: type 21.5 instead", or with no number to suggest
// "... is no plain number: type digits, a point, a minus sign only".
constexpr std::string_view SORRY = "Sorry, ";
constexpr std::string_view NO_PLAIN_NUMBER = " is no plain number: ";
constexpr std::string_view TYPE = "type ";
constexpr std::string_view INSTEAD = " instead";
constexpr std::string_view TYPE_PLAIN_NUMBER = "type digits, a point, a minus sign only";

// With entry checks, the first of BR L's words that is no plain number is refused in one line.
bool refuse_position_words(Run& run) {
    // A span shorter than 4 makes first(4) undefined, so this must run after has_words has found
    // words 1 to 4.
    const std::span<const std::string> words = std::span(run.invocation.arg_words).first(4);
    const std::optional<WordFault> fault = position_words_fault(words);
    if (!fault) {
        return false;
    }
    // Started only once there is a fault: without one, the caller still has numbers to read before
    // it starts the reply itself.
    ReplyWriter& reply = start_reply(run);
    // The index counts from 0 and picks both the name and the word: index 1 gives "LatMin" and the
    // second word. A fault without a suggested number gets the general advice instead.
    write_folded_line(
        reply, std::string(SORRY) + std::string(POSITION_WORD_NAMES[fault->index]) + " " +
                   echoed_word(words[fault->index]) + std::string(NO_PLAIN_NUMBER) +
                   (fault->with_point
                        ? std::string(TYPE) + echoed_word(*fault->with_point) + std::string(INSTEAD)
                        : std::string(TYPE_PLAIN_NUMBER)));
    write_trailer(reply, menu_verbs(run.settings));
    return true;
}

constexpr std::string_view LIMITS_REFUSAL[] = {
    "ENTRY INCORRECT.  MAXIMUM COORDINATES:", "89 DEG LATITUDE, 179 DEG LONGITUDE,",
    "AND 59.99 MINUTES", "Try Again"};

// A line of the position as entered: "At   71 / 3.7 W Longitude", then "And  42 / 21.5 N
// Latitude".
constexpr std::string_view LONGITUDE_LEAD = "At  ";
constexpr std::string_view LATITUDE_LEAD = "And ";
constexpr std::string_view THEN_MINUTES = "/";
constexpr std::string_view WEST_LONGITUDE = "W Longitude";
constexpr std::string_view EAST_LONGITUDE = "E Longitude";
constexpr std::string_view NORTH_LATITUDE = "N Latitude";
constexpr std::string_view SOUTH_LATITUDE = "S Latitude";

// The three writes build up one line and write_line ends it with the label. The caller chooses
// that label from axis.negative, so the hemisphere is told by its letter.
void write_entry_line(ReplyWriter& reply, std::string_view lead, const DegreesMinutes& axis,
                      std::string_view label) {
    reply.write_text(lead);
    reply.write_real(axis.degrees);
    reply.write_text(THEN_MINUTES);
    reply.write_real(axis.minutes);
    reply.write_line(label);
}

// Then the locators: "The Gridlocator is FN42LI", with the grid verbs "The extended locator is
// FN42LI26OA" too.
constexpr std::string_view GRID_LOCATOR_LEAD = "The Gridlocator is ";
constexpr std::string_view EXTENDED_LOCATOR_LEAD = "The extended locator is ";

// A locator's position: "FN42LI =  71 DEG  2.5 MIN W LONG", then the latitude below it in
// the same form.
constexpr std::string_view LOCATOR_IS = " = ";
constexpr std::string_view DEGREES = "DEG ";
constexpr std::string_view MINUTES = "MIN ";
constexpr std::string_view WEST_LONG = "W LONG";
constexpr std::string_view EAST_LONG = "E LONG";
constexpr std::string_view NORTH_LAT = "N LAT";
constexpr std::string_view SOUTH_LAT = "S LAT";

// Ends a line that the caller has begun, so what stands before the degrees must be written first.
// The separate `negative` flag tells the side even when the degrees are 0. For longitude the
// positive label is West.
void write_position_part(ReplyWriter& reply, const DegreesMinutes& angle,
                         std::string_view positive_label, std::string_view negative_label) {
    reply.write_real(angle.degrees);
    reply.write_text(DEGREES);
    reply.write_real(angle.minutes);
    reply.write_text(MINUTES);
    reply.write_line(angle.negative ? negative_label : positive_label);
}

constexpr std::string_view NO_LOCATOR = "Sorry, cant calculate your entry, try again";

// "Sorry, JO5 has 3 characters; a locator has 2, 4, 6, 8 or 10", or "Sorry, JO65ZZ has Z at
// character 5; a locator has A to X there".
constexpr std::string_view HAS = " has ";
constexpr std::string_view CHARACTER = "character";
constexpr std::string_view CHARACTERS = "characters";
constexpr std::string_view LOCATOR_LENGTHS = "; a locator has 2, 4, 6, 8 or 10";
constexpr std::string_view AT_CHARACTER = " at character ";
constexpr std::string_view LOCATOR_HAS = "; a locator has ";
constexpr std::string_view TO = " to ";
constexpr std::string_view THERE = " there";

}  // namespace

void answer_position_to_locator(Run& run) {
    const Invocation& invocation = run.invocation;
    // Missing words are settled before the entry checks, which need all four; the instructions go
    // out without a trailer.
    if (!has_words(invocation, 4)) {
        start_reply(run).write_lines(POSITION_INSTRUCTIONS);
        return;
    }
    // With entry checks off, refuse_position_words is not called and the words go to number_value
    // as typed.
    if (run.settings.entry_checks && refuse_position_words(run)) {
        return;
    }
    // Separate statements fix the order of reading. As arguments of one call, the four could be
    // evaluated in any order, and which overflow comes first could change.
    const Real lat_deg = store_real(number_value(invocation.word(1)));
    const Real lat_min = store_real(number_value(invocation.word(2)));
    const Real lon_deg = store_real(number_value(invocation.word(3)));
    const Real lon_min = store_real(number_value(invocation.word(4)));
    ReplyWriter& reply = start_reply(run);
    write_position_to_locator(reply, lat_deg, lat_min, lon_deg, lon_min, run.settings);
    write_trailer(reply, menu_verbs(run.settings));
}

void answer_locator_to_position(Run& run) {
    // Can be started at once, unlike in answer_position_to_locator, because each way on writes to
    // this reply and no number is read first.
    ReplyWriter& reply = start_reply(run);
    if (!has_words(run.invocation, 1)) {
        reply.write_line(run.settings.grid_verbs ? GRID_LOCATOR_INSTRUCTIONS_TITLE
                                                 : LOCATOR_INSTRUCTIONS_TITLE);
        reply.write_lines(LOCATOR_INSTRUCTIONS);
        return;
    }
    write_locator_to_position(reply, run.invocation.word(1), run.settings.grid_verbs);
    write_trailer(reply, menu_verbs(run.settings));
}

void write_position_to_locator(ReplyWriter& reply, Real lat_deg, Real lat_min, Real lon_deg,
                               Real lon_min, const Settings& settings) {
    // One result supplies everything below: the limits check, the entered position split into
    // degrees and minutes, the locator, and the exact position for the extended locator.
    const TypedPositionLocator located = locate_typed_position(lat_deg, lat_min, lon_deg, lon_min);
    // Checked before the blank line and the entry lines, so a refused position shows the refusal
    // only.
    if (!located.within_limits) {
        reply.write_lines(LIMITS_REFUSAL);
        return;
    }
    reply.write_line("");
    // Longitude is West positive here, so the negative side is labelled East; for latitude it is
    // South.
    write_entry_line(reply, LONGITUDE_LEAD, located.lon,
                     located.lon.negative ? EAST_LONGITUDE : WEST_LONGITUDE);
    write_entry_line(reply, LATITUDE_LEAD, located.lat,
                     located.lat.negative ? SOUTH_LATITUDE : NORTH_LATITUDE);
    // East positive there.
    const std::string extended = extended_locator_of(located.exact_lat, -located.exact_lon);
    reply.write_text(GRID_LOCATOR_LEAD);
    // With precise_bearings the first six characters of `extended` are shown, FN42LI for
    // FN42LI26OA, so this line and the extended one cannot disagree. The view points into
    // `extended`, which must outlive the call.
    reply.write_line(settings.precise_bearings ? std::string_view(extended).substr(0, 6)
                                               : std::string_view(located.locator));
    if (settings.grid_verbs) {
        reply.write_text(EXTENDED_LOCATOR_LEAD);
        reply.write_line(extended);
    }
    reply.write_line(LOCATOR_CREDIT);
    reply.write_line("");
}

void write_locator_to_position(ReplyWriter& reply, std::string word, bool grid_verbs) {
    // Upper-casing has to come before locator_refusal, which expects upper case. Without the grid
    // verbs the word goes to full_locator in the case it was typed in.
    if (grid_verbs) {
        upper_case_letters(word);
        if (const std::optional<std::string> refusal = locator_refusal(word)) {
            write_folded_line(reply, *refusal);
            return;
        }
        // After the refusal check the length can only be 2, 4, 6, 8 or 10. Lengths 2, 8 and 10 are
        // answered here from the cell's centre; 4 and 6 go on to full_locator and position_of, as
        // they do without the grid verbs.
        if (word.size() != 4 && word.size() != 6) {
            write_locator_position_lines(reply, word, shown_position(cell_centre(word)));
            reply.write_line(LOCATOR_CREDIT);
            reply.write_line("");
            return;
        }
    }
    // The word is moved from here, so everything below must use *locator, which is also the text
    // shown.
    const std::optional<std::string> locator = full_locator(std::move(word));
    if (!locator) {
        reply.write_line(NO_LOCATOR);
        return;
    }
    write_locator_position_lines(reply, *locator, position_of(*locator));
    reply.write_line(LOCATOR_CREDIT);
    reply.write_line("");
}

void write_locator_position_lines(ReplyWriter& reply, std::string_view locator,
                                  const GridPosition& position) {
    reply.write_text(locator);
    reply.write_text(LOCATOR_IS);
    write_position_part(reply, degrees_minutes_of(position.lon), WEST_LONG, EAST_LONG);
    // The column is fixed, whatever the locator's length: six characters and " = " fill 9 columns,
    // ten characters fill 13, and the latitude is sent to column 10 in both cases.
    reply.tab_to_column(10);
    write_position_part(reply, degrees_minutes_of(position.lat), NORTH_LAT, SOUTH_LAT);
}

std::optional<std::string> locator_refusal(std::string_view word) {
    // In its plain characters a word is a locator exactly when it is one as typed, and its
    // length and the position of its fault are those of the user's characters.
    const std::string plain = plain_characters(word);
    // Only builds the text and writes nothing, so a caller can test several words before its reply
    // has any line.
    const std::optional<LocatorFault> fault = locator_fault(plain);
    if (!fault) {
        return std::nullopt;
    }
    const std::string lead = std::string(SORRY) + echoed_word(plain) + std::string(HAS);
    // A wrong length is told by the count alone: JO5 gives "Sorry, JO5 has " and "3 characters",
    // then the lengths a locator may have. The fault's position and range are used only for the
    // other kind.
    if (fault->kind == LocatorFault::Kind::length) {
        return lead + counted(plain.size(), CHARACTER, CHARACTERS) + std::string(LOCATOR_LENGTHS);
    }
    // The position counts from 1, hence the minus one: for JO65ZZ, position 5 reads plain[4], the
    // first Z. As `lead` is a std::string, adding that char appends the character itself.
    return lead + plain[fault->position - 1] + std::string(AT_CHARACTER) +
           std::to_string(fault->position) + std::string(LOCATOR_HAS) + fault->first +
           std::string(TO) + fault->last + std::string(THERE);
}

GridPosition shown_position(const CellCentre& centre) {
    return {store_real(centre.lat), store_real(-centre.lon)};
}

}  // namespace qeltra
