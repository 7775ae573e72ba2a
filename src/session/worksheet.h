// Worksheet: line-by-line entry of two positions over several runs, and their confirmation.
//
// Each line entry stores its words in the session file and answers with the worksheet (all
// entry lines in fixed columns) and the prompt for the next line, or the request to confirm.
// BR Y ends the session and answers with the bearing and range.
#pragma once

#include <string>

#include "base/real.h"
#include "run/run.h"
#include "session/session_file.h"

namespace qeltra {

struct Worksheet {
    // A line entry: the verb's value is the line number (above 0, maybe with a fraction).
    static void enter_line(Run& run, Real line_number);
    // BR Y.
    static void confirm_entries(Run& run);
    // The worksheet text, CR LF inside, 550 characters in mode "M" and 314 in mode "D", each
    // word in a column of fixed width. It cuts every word of the record that is longer than
    // its column, so that a record saved afterwards stores the words as the worksheet shows them.
    static std::string build_worksheet_text(SessionRecord& record);
};

}  // namespace qeltra
