// Worksheet: line-by-line entry of two positions over several runs, and their confirmation.
//
// BR M and BR D start a session and prompt for its first line. Each line entry stores its
// words in the session file and answers with the worksheet (all entry lines in fixed columns)
// and the prompt for the next line, or the request to confirm. BR Y ends the session and
// answers with the bearing and range.
#pragma once

#include <string>

#include "base/real.h"
#include "geodesy/entry_mode.h"
#include "run/run.h"
#include "session/session_file.h"

namespace qeltra {

// BR M and BR D: a new session in that mode, and the prompt for its first line.
void start_entries(Run& run, const EntryMode& mode);
// A line entry: the verb's value is the line number (above 0, maybe with a fraction). With
// QELTRA_ENTRY_CHECKS a whole line whose words cannot be a position is refused instead.
void enter_line(Run& run, Real line_number);
// BR Y. Returns true when it wrote the answer, leaving the reply open for the trailer; false
// when there was no session and the reply is the menu, or (with QELTRA_ENTRY_CHECKS) when lines
// are still empty and the reply names them.
[[nodiscard]] bool confirm_entries(Run& run);

// The worksheet text, CR LF inside and after its last line, 550 characters in mode "M" and 314
// in mode "D": each word in a column of fixed width, cut or filled with blanks to it.
std::string worksheet_text(const SessionRecord& record);

}  // namespace qeltra
