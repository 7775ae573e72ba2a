// SPDX-License-Identifier: GPL-3.0-or-later
// Worksheet: line-by-line entry of two positions over several runs, and their confirmation.
//
// BR M and BR D start a session and prompt for its first line. Each line entry stores its
// words in the session file and answers with the worksheet (all entry lines in fixed columns)
// and the prompt for the next line, or the request to confirm. BR Y ends the session; its
// answer, the bearing and range, is answers/bearing_answer.h.
#pragma once

#include <optional>
#include <string>

#include "base/real.h"
#include "geodesy/positions.h"
#include "run/run.h"
#include "session/entry_mode.h"
#include "session/session_file.h"

namespace qeltra {

// BR M and BR D: a new session in that mode, and the prompt for its first line.
void start_entries(Run& run, const EntryMode& mode);
// A line entry: the verb's value is the line number (above 0, maybe with a fraction). With
// the entry-checks setting a whole line whose words cannot be a position is refused instead.
void enter_line(Run& run, Real line_number);

// What BR Y answers from: the worksheet as the user saw it, and the positions of its words.
struct FinishedEntries {
    std::string worksheet_text;
    Positions positions;
};
// BR Y's part of the session: deletes the session file and decodes the words as stored, never
// in their worksheet form (a value past the Real range is failure 6). nullopt when the reply is
// already written: the menu when there is no session, or (with the entry-checks setting) the lines
// still empty, the session kept.
std::optional<FinishedEntries> finish_entries(Run& run);

// The worksheet text, CR LF inside and after its last line, 550 characters in mode "M" and 314
// in mode "D": each word in a column of fixed width, cut or filled with blanks to it.
std::string worksheet_text(const SessionRecord& record);

}  // namespace qeltra
