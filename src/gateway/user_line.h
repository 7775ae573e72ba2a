// SPDX-License-Identifier: GPL-3.0-or-later
// A line the user typed, read into words: a request, a word that ends the session, or nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qeltra::gateway {

// The longest line a user may type: a request is a few words.
inline constexpr std::size_t MAX_LINE = 256;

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

// The line of a host that passes the user's words as separate arguments: the words with one
// blank between each two, as the length rule counts them.
std::string line_of_words(std::vector<std::string>::const_iterator begin,
                          std::vector<std::string>::const_iterator end);

}  // namespace qeltra::gateway
