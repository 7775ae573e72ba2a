// SPDX-License-Identifier: GPL-3.0-or-later
// The session file KEY.ASK: a user's entries between runs.
//
// The file holds the key, the caller and the entry mode, one per line, then one entry word per
// line, slot by slot: 16 words in mode "M", 4 in mode "D" (session/entry_mode.h). CR LF ends
// every line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/real.h"
#include "run/run.h"
#include "session/entry_mode.h"

namespace qeltra {

struct SessionRecord {
    std::string session_key;
    std::string caller;
    EntryMode mode = DMS_MODE;
    std::vector<std::string> words;  // slot n at index n - 1; mode.slot_count() of them
};

enum class SessionStatus {
    no_session,       // there is no session file
    foreign_session,  // it belonged to another key or caller (or had no known mode): deleted
    out_of_range,     // the line number is past the mode's last line: nothing more was read
    loaded,
};

struct LoadedSession {
    SessionStatus status;
    SessionRecord record;  // filled when status is loaded
};

// A new session file of the run's key and caller in that mode, with no entries.
void start_session(Run& run, const EntryMode& mode);
// Reads the session of the run's key and caller for a line entry (line_number above 0) or a
// confirmation (line_number 0). The words are read only when the line number is in the mode's
// range; the file is closed on return.
LoadedSession load_session(Run& run, Real line_number);
// Rewrites the session file with every slot, trailing blanks removed.
void save_session(Run& run, const SessionRecord& record);
// Deletes the session file of the run's key, whoever it belongs to.
void delete_session(Run& run);

}  // namespace qeltra
