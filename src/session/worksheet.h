// SPDX-License-Identifier: GPL-3.0-or-later
// Worksheet: line-by-line entry of two positions over several runs, and their confirmation.
//
// BR M and BR D start a session and prompt for its first line. Each line entry stores its
// words in the session file and answers with the worksheet (all entry lines in fixed columns)
// and the prompt for the next line, or the request to confirm. BR Y ends the session; its
// answer, the bearing and range, is answers/bearing_answer.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// What BR Y finds in the session, for its answer to say: no session, lines still empty (only
// with the entry-checks setting; the session is kept), or the entries, the session file deleted.
struct FinishedEntries {
    enum class Outcome { no_session, lines_empty, finished };
    Outcome outcome = Outcome::no_session;
    EntryMode mode = DMS_MODE;
    // lines_empty: the numbers of the lines with an empty slot, in order.
    std::vector<std::size_t> empty_lines;
    // finished: the worksheet as the user saw it, and the positions of its words.
    std::string worksheet_text;
    Positions positions{};
};
// BR Y's part of the session: with a session (and, with the entry-checks setting, no line
// still empty) deletes the session file and decodes the words as stored, never in their
// worksheet form (a value past the Real range is failure 6). Writes nothing into the reply.
FinishedEntries finish_entries(Run& run);
// The form of the command that enters line `line` (1 to mode.lines): "BR 1 Deg Min Sec N/S".
std::string_view entry_line_form(const EntryMode& mode, std::size_t line);

// The worksheet text, CR LF inside and after its last line, 550 characters in mode "M" and 314
// in mode "D": each word in a column of fixed width, cut or filled with blanks to it.
std::string worksheet_text(const SessionRecord& record);
// The worksheet of a compact reply: only the lines that hold a word, each heading as above
// and its words three columns in, in their columns, with no blanks after the last; each word
// in its plain characters (reply/echoed_word.h), cut to its column in characters.
std::string compact_worksheet_text(const SessionRecord& record);
// The one of the two that a reply shows.
std::string shown_worksheet_text(const SessionRecord& record, bool compact);

}  // namespace qeltra
