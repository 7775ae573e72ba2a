// SPDX-License-Identifier: GPL-3.0-or-later
// Invocation: the one request of a run, read from the command line the host passes.
//
// The host lays the line out as  @KEY [CALLER] *VERB word word ...  and the fields are found by
// four scans that share one position, each starting where the previous one stopped.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qeltra {

inline constexpr std::size_t ARG_WORD_COUNT = 9;
// The key of a command line whose "@" has nothing after it.
inline constexpr std::string_view DEFAULT_SESSION_KEY = "LO";

struct Invocation {
    std::string command_line;  // as received, letters a to z upper-cased
    std::string session_key;
    std::string caller;
    std::string verb;
    std::array<std::string, ARG_WORD_COUNT> arg_words;  // word n at index n - 1
    std::string session_file_name;                      // KEY.ASK
    std::string reply_file_name;                        // KEY.OUT

    // Argument word n, counted from 1.
    [[nodiscard]] const std::string& word(std::size_t n) const { return arg_words.at(n - 1); }
};

// The command text of a process: the arguments joined with single blanks, leading blanks
// removed, ending before the first CR or LF.
std::string command_text_of(int argc, const char* const* argv);

// Reads a command text into `invocation`, whose fields it sets afresh; false when the text has
// no "*" or no "@", which is no request at all (`invocation` then holds nothing of use). A key
// with "/" or "\" would name a file outside the working directory and is refused as failure 64,
// "Bad file name". In place, as a run's invocation is its own: no copy of its many words.
bool parse_invocation(std::string_view command_text, Invocation& invocation);

// Deletes a reply file left by an earlier run of the same key.
void remove_old_reply(const Invocation& invocation, FileSystem& files);

}  // namespace qeltra
