// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/bearing_answer.h"

#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "geodesy/great_circle.h"
#include "reply/menu.h"
#include "session/worksheet.h"

namespace qeltra {

namespace {

void write_head(ReplyWriter& reply, std::string_view worksheet_text, const Positions& positions) {
    reply.write_text(worksheet_text);
    reply.end_line();
    reply.write_line("And the answer is:");
    reply.write_line("");
    for (const auto& [lead, lat, lon] :
         {std::tuple{"From Latitude (", positions.lat1, positions.lon1},
          std::tuple{"To Latitude (", positions.lat2, positions.lon2}}) {
        reply.write_text(lead);
        reply.write_real(lat);
        reply.write_text(") Longitude (");
        reply.write_real(lon);
        reply.write_line(")");
    }
    reply.write_line("");
}

// No azimuth from a pole: these lines tell the user where to point.
void write_pole_lines(ReplyWriter& reply) {
    reply.write_line("If entered position is North or South Pole then azimuth is not defined.");
    reply.write_line("point antenna along second position longitude (short path) or");
    reply.write_line("Second position longitude + 180 deg. (long path).");
}

void write_path_line(ReplyWriter& reply, std::string_view lead, Real km, Real miles, Real azimuth) {
    reply.write_text(lead);
    reply.write_real(km);
    reply.write_text("km (");
    reply.write_real(miles);
    reply.write_text("mi. )");
    reply.next_zone();
    reply.write_real(azimuth);
    reply.write_line("Deg. E of N");
}

// With entry checks: BR Y while a line has an empty slot names the lines still to enter; the
// session is kept.
void write_empty_lines_refusal(ReplyWriter& reply, const EntryMode& mode,
                               const std::vector<std::size_t>& empty_lines) {
    std::string names = std::to_string(empty_lines.front());
    for (std::size_t i = 1; i < empty_lines.size(); ++i) {
        names += (i + 1 == empty_lines.size() ? " and " : ", ") + std::to_string(empty_lines[i]);
    }
    reply.write_line(empty_lines.size() == 1
                         ? "Line " + names + " is still empty, enter it as follows"
                         : "Lines " + names + " are still empty, enter them as follows");
    for (const std::size_t line : empty_lines) {
        reply.write_line(entry_line_form(mode, line));
    }
    reply.write_line("Then enter:");
    reply.write_line("BR Y");
}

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
        write_pole_lines(reply);
    }
    write_path_answer(reply, compute_bearing_answer(positions, arithmetic));
}

void write_path_answer(ReplyWriter& reply, const BearingAnswer& answer) {
    switch (answer.kind) {
        case BearingAnswer::Kind::pole:
            reply.write_text("    Short Path:");
            reply.write_real(answer.short_km);
            reply.write_line("km.");
            reply.write_text("    Long Path:");
            reply.write_real(answer.long_km);
            reply.write_line("km.");
            reply.write_line("");
            return;
        case BearingAnswer::Kind::too_close:
            reply.write_line("Points appear to be too close to compute");
            return;
        case BearingAnswer::Kind::antipodes:
            reply.write_text("Antipodes, azimuth not defined, distance =");
            reply.write_real(answer.short_km);
            reply.write_line("km.");
            reply.write_line("");
            return;
        case BearingAnswer::Kind::paths:
            write_path_line(reply, "Short Path:", answer.short_km, answer.short_miles,
                            answer.short_az);
            write_path_line(reply, "Long Path:", answer.long_km, answer.long_miles, answer.long_az);
            reply.write_line("");
            return;
    }
}

}  // namespace qeltra
