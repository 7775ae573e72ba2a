// SessionFile: a user's entries between runs, in the session file KEY.ASK.
//
// The file holds the key, the caller and the entry mode, one per line, then one entry word per
// line: 16 words in mode "M" (four lines of degrees, minutes, seconds and a hemisphere letter),
// 4 in mode "D" (two lines of decimal latitude and longitude). CR LF ends every line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/real.h"
#include "run/run.h"

namespace qeltra {

inline constexpr std::string_view DMS_MODE = "M";
inline constexpr std::string_view DECIMAL_MODE = "D";

// Column labels of the prompts and of the worksheet headings; the blanks line them up.
inline constexpr std::string_view LAT_LABEL = "Latitude  - degrees  minutes  seconds  N/S";
inline constexpr std::string_view LON_LABEL = "Longitude - degrees  minutes  seconds  E/W";
inline constexpr std::string_view DECIMAL_LABEL =
    "Decimal degree latitude - Decimal degree longitude";

// What the prompts for decimal entries ask for.
inline constexpr std::string_view DECIMAL_ENTRY = "Decimal degree Latitude & Longitude";

// The two-line prompt for an entry line: "Enter the <which> Location's <what> as follows",
// then the form of the command to send.
void write_entry_prompt(ReplyWriter& reply, std::string_view which, std::string_view what,
                        std::string_view command_form);

struct SessionRecord {
    std::string session_key;
    std::string caller;
    std::string mode;                // DMS_MODE or DECIMAL_MODE
    std::vector<std::string> words;  // slot n at index n - 1; slot_count of them

    [[nodiscard]] std::size_t slot_count() const { return words.size(); }
};

// 16 in mode "M", 4 in mode "D".
std::size_t slot_count_of(std::string_view mode);

enum class SessionStatus {
    no_session,       // there is no session file
    foreign_session,  // it belonged to another key or caller (or had no known mode): deleted
    out_of_range,     // the line number is past the mode's last line: the reply is written
    loaded,
};

struct LoadedSession {
    SessionStatus status;
    SessionRecord record;  // filled when status is loaded
};

struct SessionFile {
    // BR M and BR D: a new session file with no entries, and the prompt for the first line.
    static void start_session(Run& run, std::string_view mode);
    // Reads the session of the run's key and caller for a line entry (line_number above 0)
    // or a confirmation (line_number 0).
    static LoadedSession load_session(Run& run, Real line_number);
    // Rewrites the session file with every slot, trailing blanks removed.
    static void save_session(Run& run, const SessionRecord& record);
    // Deletes the session file of the run's key, whoever it belongs to.
    static void delete_session(Run& run);
};

}  // namespace qeltra
