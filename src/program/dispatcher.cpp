// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/dispatcher.h"

#include <span>

#include "answers/bearing_answer.h"
#include "answers/country_answer.h"
#include "answers/grid_answer.h"
#include "answers/locator_answers.h"
#include "answers/sun_answer.h"
#include "base/number_reading.h"
#include "build_settings.h"
#include "reply/menu.h"
#include "session/entry_mode.h"
#include "session/session_file.h"
#include "session/worksheet.h"

namespace qeltra {

namespace {

void write_clear_reply(Run& run) {
    const Invocation& invocation = run.invocation;
    delete_session(run);
    ReplyWriter& reply = start_reply(run);
    reply.write_line("All " + invocation.caller +
                     "'s Bearing/Range input for this session has been cleared from memory");
    reply.write_line("");
    reply.write_line(TITLE_LINE);
}

// The fixed replies, line by line, as the reply file holds them.
// clang-format off
constexpr std::string_view INFO_REPLY[] = {
    INFO_CREDIT_LINE,
    "",
    INFO_HOST_LINE,
    INFO_NOTICE_LINE,
    "",
    BEARING_CREDIT,
    LOCATOR_CREDIT,
    "",
    "For a complete help file enter BR H             at this time",
    INFO_CONTACT_LINE,
    "",
    TITLE_LINE,
};
// clang-format on
void write_fixed_reply(Run& run, std::span<const std::string_view> lines) {
    ReplyWriter& reply = start_reply(run);
    for (const std::string_view line : lines) {
        reply.write_line(line);
    }
}

// Copies the help file line by line; the error log names the help file until it is open, and
// the reply file from then on. A FIFO or a device of the help file's name is no help file: it
// could hold the run or never end. A directory of that name fails the run.
void write_help_reply(Run& run) {
    const std::string help_name(HELP_FILE_NAME);
    run.last_file_opened = help_name;
    const auto help = run.files.open_read(help_name, SpecialFile::absent);
    if (help == nullptr) {
        ReplyWriter& reply = start_reply(run);
        reply.write_line("Sorry the sysop has not provided the Help file at this time");
        reply.write_line("");
        reply.write_line(TITLE_LINE);
        return;
    }
    run.last_file_opened = run.invocation.reply_file_name;
    ReplyWriter& reply = start_reply(run);
    reply.copy_lines(*help);
    reply.write_line("");
    reply.write_line(BEARING_CREDIT);
    reply.write_line(LOCATOR_CREDIT);
    reply.write_line(TITLE_LINE);
}

}  // namespace

void dispatch_verb(Run& run) {
    // An empty verb reads as the number 0 and so gets the menu, like every verb that is neither
    // one of these nor a line number above 0.
    const std::string& verb = run.invocation.verb;
    if (verb == "Q") {
        write_clear_reply(run);
    } else if (verb == "I") {
        write_fixed_reply(run, INFO_REPLY);
    } else if (verb == "H" || verb == "?") {
        write_help_reply(run);
    } else if (verb == "C") {
        answer_locator_to_position(run);
    } else if (verb == "L") {
        answer_position_to_locator(run);
    } else if (verb == "G" && run.settings.grid_verbs) {
        answer_grid_to_grid(run);
    } else if (verb == "P" && run.settings.dx_verbs) {
        answer_call_to_country(run);
    } else if (verb == "S" && run.settings.dx_verbs) {
        answer_sun(run);
    } else if (const EntryMode* mode = entry_mode_named(verb)) {
        start_entries(run, *mode);
    } else if (verb == "Y") {
        answer_bearing(run);
    } else if (const Real line_number = store_real(number_value(verb)); line_number > 0) {
        enter_line(run, line_number);
    } else {
        write_menu(start_reply(run), menu_verbs(run.settings));
    }
}

}  // namespace qeltra
