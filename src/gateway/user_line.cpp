// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/user_line.h"

#include <algorithm>
#include <array>

#include "text/letter_case.h"
#include "text/words.h"

namespace qeltra::gateway {

namespace {

// The words users of other node applications type to leave and to ask for help.
constexpr std::array<std::string_view, 4> QUIT_WORDS = {"B", "BYE", "QUIT", "EXIT"};
constexpr std::array<std::string_view, 2> HELP_WORDS = {"HELP", "?"};
// LinBPQ sends this line now and then on an application port set up with the K flag.
constexpr std::string_view KEEPALIVE = "KEEPALIVE";

}  // namespace

UserLine read_user_line(std::string_view line) {
    UserLine result;
    result.words = split_words(line);
    if (result.words.empty()) {
        return result;
    }
    // Tested before BR is dropped, so "BR KEEPALIVE" stays a request.
    if (result.words.size() == 1 && equals_ignoring_case(result.words[0], KEEPALIVE)) {
        result.words.clear();
        return result;
    }
    if (equals_ignoring_case(result.words[0], "BR")) {
        result.words.erase(result.words.begin());
    }
    // The size test comes first because a bare BR leaves no word to look at. It also keeps "B 5" a
    // request.
    const auto alone_of = [&](const auto& choices) {
        return result.words.size() == 1 &&
               std::any_of(choices.begin(), choices.end(), [&](std::string_view word) {
                   return equals_ignoring_case(result.words[0], word);
               });
    };
    if (alone_of(QUIT_WORDS)) {
        result.kind = LineKind::Quit;
        result.words.clear();
        return result;
    }
    if (alone_of(HELP_WORDS)) {
        result.words.assign(1, std::string(1, 'H'));
    }
    // Without this empty verb the look at the first word below would read past an empty list.
    if (result.words.empty()) {
        result.words.emplace_back();  // a bare BR: the menu
    }
    result.kind = LineKind::Request;
    result.ends_session = equals_ignoring_case(result.words[0], "Q");
    return result;
}

std::string line_of_words(std::vector<std::string>::const_iterator begin,
                          std::vector<std::string>::const_iterator end) {
    std::string line;
    for (auto word = begin; word != end; ++word) {
        if (word != begin) {
            line += ' ';
        }
        line += *word;
    }
    return line;
}

}  // namespace qeltra::gateway
