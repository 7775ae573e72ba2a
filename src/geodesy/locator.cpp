#include "geodesy/locator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/letter_case.h"
#include "build_settings.h"

namespace qeltra {

namespace {

// One axis of a BR L request: the values as typed, made absolute, and the signed position.
struct AxisEntry {
    Real abs_deg;
    Real abs_min;
    Real position;
};

// A minus sign on the degrees applies to the minutes too; on zero degrees it cannot show, so
// the minutes carry their own sign.
AxisEntry combine(Real degrees, Real minutes) {
    const Real abs_min = std::fabs(minutes);
    const Real abs_deg = std::fabs(degrees);
    const Real signed_min = degrees < 0 ? -abs_min : minutes;
    return {abs_deg, abs_min, store_real(static_cast<double>(signed_min) / 60 + degrees)};
}

bool exceeds_limits(const AxisEntry& axis, Real degrees_limit) {
    return axis.abs_deg > degrees_limit || axis.abs_min > MINUTES_LIMIT;
}

void write_limits_refusal(ReplyWriter& reply) {
    reply.write_line("ENTRY INCORRECT.  MAXIMUM COORDINATES:");
    reply.write_line("89 DEG LATITUDE, 179 DEG LONGITUDE,");
    reply.write_line("AND 59.99 MINUTES");
    reply.write_line("Try Again");
}

// Field, square and subsquare of one axis, from its offset in fields (0 to 18). Each step
// keeps its value as a stored Real, and which side of an edge a position falls on follows
// those roundings: 51 30 N 0 7 W is IO91WL, not IO91WM
// (LocatorTest.EncoderLocatorsAtTheCornersAndEdges).
struct AxisCharacters {
    char field;
    char square;
    char subsquare;
};

char character_of(double floor_value, char first, int count) {
    const double index = std::clamp(floor_value, 0.0, static_cast<double>(count - 1));
    return static_cast<char>(first + static_cast<int>(index));
}

AxisCharacters axis_characters(Real fields) {
    constexpr int FIELD_COUNT = 18;
    constexpr int SQUARE_COUNT = 10;
    constexpr int SUBSQUARE_COUNT = 24;
    const double field = std::floor(fields);
    const Real squares = store_real((fields - field) * SQUARE_COUNT);
    const double square = std::floor(squares);
    const Real subsquares = store_real((squares - square) * SUBSQUARE_COUNT);
    return {character_of(field, 'A', FIELD_COUNT), character_of(square, '0', SQUARE_COUNT),
            character_of(std::floor(subsquares), 'A', SUBSQUARE_COUNT)};
}

void write_entry_line(ReplyWriter& reply, std::string_view lead, const AxisEntry& axis,
                      std::string_view label) {
    reply.write_text(lead);
    reply.write_real(store_real(std::floor(axis.abs_deg)));
    reply.write_text("/");
    reply.write_real(store_real(round2(axis.abs_min)));
    reply.write_line(label);
}

// Inclusive bounds of the six characters: field letters, square digits, subsquare letters.
constexpr std::array<char, 6> LOCATOR_LOWER = {'A', 'A', '0', '0', 'A', 'A'};
constexpr std::array<char, 6> LOCATOR_UPPER = {'R', 'R', '9', '9', 'X', 'X'};

bool is_locator(std::string_view text) {
    if (text.size() != LOCATOR_LOWER.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < static_cast<unsigned char>(LOCATOR_LOWER[i]) ||
            c > static_cast<unsigned char>(LOCATOR_UPPER[i])) {
            return false;
        }
    }
    return true;
}

void write_position_part(ReplyWriter& reply, Real value, std::string_view positive_label,
                         std::string_view negative_label) {
    const double magnitude = std::fabs(value);
    const double degrees = std::floor(magnitude);
    const Real minutes = store_real((magnitude - degrees) * 60);
    reply.write_real(store_real(degrees));
    reply.write_text("DEG ");
    reply.write_real(store_real(round2(minutes)));
    reply.write_text("MIN ");
    reply.write_line(value < 0 ? negative_label : positive_label);
}

}  // namespace

void answer_position_to_locator(ReplyWriter& reply, const std::string& reply_file_name,
                                Real lat_deg, Real lat_min, Real lon_deg, Real lon_min) {
    reply.open_reply(reply_file_name);
    // Each axis is combined and tested in turn, longitude first: a refused longitude ends the
    // request before the latitude's position is stored, so that store cannot overflow then.
    const AxisEntry lon = combine(lon_deg, lon_min);
    if (exceeds_limits(lon, LONGITUDE_DEGREES_LIMIT)) {
        write_limits_refusal(reply);
        return;
    }
    const AxisEntry lat = combine(lat_deg, lat_min);
    if (exceeds_limits(lat, LATITUDE_DEGREES_LIMIT)) {
        write_limits_refusal(reply);
        return;
    }
    reply.write_line("");
    write_entry_line(reply, "At  ", lon, lon.position < 0 ? "E Longitude" : "W Longitude");
    write_entry_line(reply, "And ", lat, lat.position < 0 ? "S Latitude" : "N Latitude");
    reply.write_text("The Gridlocator is ");
    reply.write_line(locator_of(lat.position, lon.position));
    reply.write_line(LOCATOR_CREDIT);
    reply.write_line("");
}

std::string locator_of(Real lat, Real lon) {
    // Fields are 20 degrees of longitude counted eastwards from 180 W, and 10 degrees of
    // latitude counted northwards from the South Pole.
    const AxisCharacters x = axis_characters(store_real((180.0 - lon) / 20));
    const AxisCharacters y = axis_characters(store_real((lat + 90.0) / 10));
    return {x.field, y.field, x.square, y.square, x.subsquare, y.subsquare};
}

void answer_locator_to_position(ReplyWriter& reply, const std::string& reply_file_name,
                                std::string locator) {
    reply.open_reply(reply_file_name);
    upper_case_letters(locator);
    // A 4-character locator stands for the centre subsquare MM of its square.
    if (locator.size() == 4) {
        locator += "MM";
    }
    if (!is_locator(locator)) {
        reply.write_line("Sorry, cant calculate your entry, try again");
        return;
    }
    const GridPosition position = position_of(locator);
    reply.write_text(locator);
    reply.write_text(" = ");
    write_position_part(reply, position.lon, "W LONG", "E LONG");
    reply.tab_to_column(10);
    write_position_part(reply, position.lat, "N LAT", "S LAT");
    reply.write_line(LOCATOR_CREDIT);
    reply.write_line("");
}

GridPosition position_of(std::string_view locator) {
    const auto code = [&](std::size_t i) { return static_cast<double>(locator[i]); };
    // 64.5 is half a subsquare past "A": the centre, 2.5' of longitude and 1.25' of latitude
    // from the subsquare's south-west corner.
    const Real lon =
        store_real(180 - (code(0) - 'A') * 20 - (code(2) - '0') * 2 - (code(4) - 64.5) / 12);
    const Real lat =
        store_real((code(1) - 'A') * 10 - 90 + (code(3) - '0') + (code(5) - 64.5) / 24);
    return {lat, lon};
}

}  // namespace qeltra
