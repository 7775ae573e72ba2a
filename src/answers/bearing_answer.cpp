// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/bearing_answer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "geodesy/great_circle.h"
#include "reply/menu.h"
#include "session/worksheet.h"

namespace qeltra {

namespace {

constexpr std::string_view ANSWER_HEADING = "And the answer is:";
// The line of each position: "From Latitude ( 51 ) Longitude ( 0 )", then the same with "To".
constexpr std::string_view FROM_LATITUDE = "From Latitude (";
constexpr std::string_view TO_LATITUDE = "To Latitude (";
constexpr std::string_view THEN_LONGITUDE = ") Longitude (";
constexpr std::string_view POSITION_END = ")";

void write_head(ReplyWriter& reply, std::string_view worksheet_text, const Positions& positions) {
    reply.write_text(worksheet_text);
    reply.end_line();
    reply.write_line(ANSWER_HEADING);
    reply.write_line("");
    for (const auto& [lead, lat, lon] : {std::tuple{FROM_LATITUDE, positions.lat1, positions.lon1},
                                         std::tuple{TO_LATITUDE, positions.lat2, positions.lon2}}) {
        reply.write_text(lead);
        reply.write_real(lat);
        reply.write_text(THEN_LONGITUDE);
        reply.write_real(lon);
        reply.write_line(POSITION_END);
    }
    reply.write_line("");
}

// A path's line: "Short Path: 5645.4 km ( 3508.1 mi. )", then the azimuth in the next zone.
constexpr std::string_view SHORT_PATH = "Short Path:";
constexpr std::string_view LONG_PATH = "Long Path:";
constexpr std::string_view KM_THEN_MILES = "km (";
constexpr std::string_view MILES_END = "mi. )";

void write_path_line(ReplyWriter& reply, std::string_view lead, Real km, Real miles, Real azimuth) {
    reply.write_text(lead);
    reply.write_real(km);
    reply.write_text(KM_THEN_MILES);
    reply.write_real(miles);
    reply.write_text(MILES_END);
    write_azimuth(reply, azimuth);
}

// The refusal names the empty lines, "Line 3 is still empty, enter it as follows" or "Lines 2,
// 3 and 4 are still empty, enter them as follows", then each line's form and the request that
// ends the entries.
struct EmptyLinesWording {
    std::string_view lead;
    std::string_view tail;
};
constexpr EmptyLinesWording ONE_EMPTY_LINE = {"Line ", " is still empty, enter it as follows"};
constexpr EmptyLinesWording EMPTY_LINES = {"Lines ", " are still empty, enter them as follows"};
constexpr std::string_view NEXT_LINE_NAME = ", ";
constexpr std::string_view LAST_LINE_NAME = " and ";
constexpr std::string_view THEN_ENTER[] = {"Then enter:", "BR Y"};

// With entry checks: BR Y while a line has an empty slot names the lines still to enter; the
// session is kept.
void write_empty_lines_refusal(ReplyWriter& reply, const EntryMode& mode,
                               const std::vector<std::size_t>& empty_lines) {
    std::string names = std::to_string(empty_lines.front());
    for (std::size_t i = 1; i < empty_lines.size(); ++i) {
        names += i + 1 == empty_lines.size() ? LAST_LINE_NAME : NEXT_LINE_NAME;
        names += std::to_string(empty_lines[i]);
    }
    const EmptyLinesWording& wording = empty_lines.size() == 1 ? ONE_EMPTY_LINE : EMPTY_LINES;
    reply.write_line(std::string(wording.lead) + names + std::string(wording.tail));
    for (const std::size_t line : empty_lines) {
        reply.write_line(entry_line_form(mode, line));
    }
    reply.write_lines(THEN_ENTER);
}

// No azimuth from a pole: these lines tell the user where to point.
constexpr std::string_view POLE_LINES[] = {
    "If entered position is North or South Pole then azimuth is not defined.",
    "point antenna along second position longitude (short path) or",
    "Second position longitude + 180 deg. (long path)."};
// From a pole the two distances alone, indented: "    Short Path: 5559 km.".
constexpr std::string_view POLE_SHORT_PATH = "    Short Path:";
constexpr std::string_view POLE_LONG_PATH = "    Long Path:";
constexpr std::string_view KM_END = "km.";
constexpr std::string_view TOO_CLOSE = "Points appear to be too close to compute";
// Then the distance: "Antipodes, azimuth not defined, distance = 20015 km.".
constexpr std::string_view ANTIPODES = "Antipodes, azimuth not defined, distance =";
// After an azimuth.
constexpr std::string_view AZIMUTH_UNIT = "Deg. E of N";

}  // namespace

void answer_bearing(Run& run) {
    const FinishedEntries entries = finish_entries(run);
    ReplyWriter& reply = start_reply(run);
    switch (entries.outcome) {
        case FinishedEntries::Outcome::no_session:
            write_menu(reply, menu_verbs(run.settings));
            return;
        case FinishedEntries::Outcome::lines_empty:
            write_empty_lines_refusal(reply, entries.mode, entries.empty_lines);
            return;
        case FinishedEntries::Outcome::finished:
            write_bearing_lines(
                reply, entries.worksheet_text, entries.positions,
                run.settings.precise_bearings ? Arithmetic::precise : Arithmetic::established);
            write_trailer(reply, menu_verbs(run.settings));
            return;
    }
}

void write_bearing_lines(ReplyWriter& reply, std::string_view worksheet_text,
                         const Positions& positions, Arithmetic arithmetic) {
    write_head(reply, worksheet_text, positions);
    if (starts_at_pole(positions)) {
        reply.write_lines(POLE_LINES);
    }
    write_path_answer(reply, compute_bearing_answer(positions, arithmetic));
}

void write_path_answer(ReplyWriter& reply, const BearingAnswer& answer) {
    switch (answer.kind) {
        case BearingAnswer::Kind::pole:
            reply.write_text(POLE_SHORT_PATH);
            reply.write_real(answer.short_km);
            reply.write_line(KM_END);
            reply.write_text(POLE_LONG_PATH);
            reply.write_real(answer.long_km);
            reply.write_line(KM_END);
            reply.write_line("");
            return;
        case BearingAnswer::Kind::too_close:
            reply.write_line(TOO_CLOSE);
            return;
        case BearingAnswer::Kind::antipodes:
            reply.write_text(ANTIPODES);
            reply.write_real(answer.short_km);
            reply.write_line(KM_END);
            reply.write_line("");
            return;
        case BearingAnswer::Kind::paths:
            write_path_line(reply, SHORT_PATH, answer.short_km, answer.short_miles,
                            answer.short_az);
            write_path_line(reply, LONG_PATH, answer.long_km, answer.long_miles, answer.long_az);
            reply.write_line("");
            return;
    }
}

void write_azimuth(ReplyWriter& reply, Real azimuth) {
    reply.next_zone();
    reply.write_real(azimuth);
    reply.write_line(AZIMUTH_UNIT);
}

}  // namespace qeltra
