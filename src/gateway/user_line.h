// SPDX-License-Identifier: GPL-3.0-or-later
// What one line a user typed asks the gateway to do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qeltra::gateway {

enum class LineKind {
    Nothing,  // blank, or a node's keepalive: no answer at all
    Quit,     // B, BYE, QUIT or EXIT: the session ends
    Request,  // one run of qeltra
};

struct UserLine {
    LineKind kind = LineKind::Nothing;
    // For a request: the verb (empty for a bare "BR") and the words after it, as typed.
    std::vector<std::string> words;
    // BR Q clears the user's entries and, as the menu says, quits: the session ends after its
    // reply.
    bool ends_session = false;
};

// Words are separated by blanks, tabs and zero bytes; a leading "BR" is optional; letters may
// be in any case. HELP or ? alone asks for the help file, as BR H does.
UserLine read_user_line(std::string_view line);

// The words of a host that passes the user's line as separate arguments, put back into one line
// to be read as typed: each word followed by one blank.
std::string joined_words(std::vector<std::string>::const_iterator begin,
                         std::vector<std::string>::const_iterator end);

bool equals_ignoring_case(std::string_view text, std::string_view upper);

}  // namespace qeltra::gateway
