// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/grid_answer.h"

#include <cstdint>
#include <string_view>

#include "answers/bearing_answer.h"
#include "answers/instructions.h"
#include "answers/locator_answers.h"
#include "build_settings.h"
#include "geodesy/contest_distance.h"
#include "geodesy/grid_locator.h"
#include "geodesy/precise_great_circle.h"
#include "reply/folded_line.h"
#include "reply/menu.h"
#include "text/letter_case.h"

namespace qeltra {

namespace {

// Turns one or two locators into a bearing and distance answer: answer_grid_to_grid picks the end
// points from the typed words and the home locator, and write_grid_to_grid checks them and writes
// the answer. Both locators are upper-cased and checked before cell_centre sees them. The two
// centres then feed the position lines, the path answer and the contest line, so all of these
// describe the same two points. The trailer is left to answer_grid_to_grid.
constexpr std::string_view GRID_INSTRUCTIONS[] = {
    "Locator-to-Locator bearing and distance for 2 to 10-Digit Locators",
    LOCATOR_CREDIT,
    "The center of each locator's area is used.",
    "",
    "Enter the two Locators as follows",
    "",
    "BR G Locator1 Locator2"};
// The form that starts from the home locator.
constexpr std::string_view GRID_HOME_FORM = "BR G Locator";
constexpr std::string_view NO_HOME_REFUSAL =
    "Sorry, no home locator is set here: enter two, BR G Locator1 Locator2";

// "Contest distance (IARU Region 1): 43.17 km, 44 points".
constexpr std::string_view CONTEST_DISTANCE = "Contest distance (IARU Region 1): ";
constexpr std::string_view KM_THEN_POINTS = " km, ";
constexpr std::string_view ONE_POINT = "1 point";
constexpr std::string_view POINTS = " points";

// Splits whole hundredths of a kilometre with integer arithmetic, so nothing is rounded here: 4317
// gives 43 and 17, "43.17 km".
std::string contest_line(const ContestDistance& distance) {
    const std::int64_t cents = distance.hundredths_km % 100;
    // Cents below 10 need the extra zero: 4305 gives ".0" and "5", "43.05", where "." alone would
    // read 43.5.
    return std::string(CONTEST_DISTANCE) + std::to_string(distance.hundredths_km / 100) +
           (cents < 10 ? ".0" : ".") + std::to_string(cents) + std::string(KM_THEN_POINTS) +
           (distance.points == 1 ? std::string(ONE_POINT)
                                 : std::to_string(distance.points) + std::string(POINTS));
}

}  // namespace

void answer_grid_to_grid(Run& run) {
    const Invocation& invocation = run.invocation;
    const std::optional<std::string>& home = run.settings.home;
    ReplyWriter& reply = start_reply(run);
    // The instructions are the whole reply, so this way out skips the trailer.
    if (invocation.word(1).empty()) {
        write_instructions(reply, GRID_INSTRUCTIONS, GRID_HOME_FORM, home);
        return;
    }
    if (!invocation.word(2).empty()) {
        write_grid_to_grid(reply, invocation.word(1), invocation.word(2));
    } else if (home) {
        // The home locator is the starting end, so the bearing runs from home to the typed
        // locator. It is passed by value, so upper-casing it leaves the settings as they are.
        write_grid_to_grid(reply, *home, invocation.word(1));
    } else {
        reply.write_line(NO_HOME_REFUSAL);
    }
    write_trailer(reply, menu_verbs(run.settings));
}

void write_grid_to_grid(ReplyWriter& reply, std::string from, std::string to) {
    upper_case_letters(from);
    upper_case_letters(to);
    // Nothing has been written yet, so a refusal stands alone; when both words are wrong, only
    // `from` is named.
    for (const std::string* word : {&from, &to}) {
        if (const std::optional<std::string> refusal = locator_refusal(*word)) {
            write_folded_line(reply, *refusal);
            return;
        }
    }
    const CellCentre from_centre = cell_centre(from);
    const CellCentre to_centre = cell_centre(to);
    write_locator_position_lines(reply, from, shown_position(from_centre));
    write_locator_position_lines(reply, to, shown_position(to_centre));
    reply.write_line("");
    // A cell's centre is never a pole, so the answer always has an azimuth, or is too close
    // or antipodal.
    write_path_answer(reply, precise_path_answer(
                                 {from_centre.lat, from_centre.lon, to_centre.lat, to_centre.lon}));
    // Takes the centres themselves, not the shown positions, which went through store_real.
    reply.write_line(contest_line(contest_distance(from_centre, to_centre)));
    reply.write_line("");
}

}  // namespace qeltra
