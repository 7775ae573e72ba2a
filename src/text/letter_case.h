// SPDX-License-Identifier: GPL-3.0-or-later
// Letter case: the programs take letters as upper case wherever they compare them (the command
// line, locators, hemisphere letters, the words a user types, the names of settings).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "text/characters.h"

namespace qeltra {

// The letters a to z as A to Z; every other byte, 8-bit ones included, as it is. Not the C
// library's toupper: its answer for 8-bit bytes depends on the locale.
constexpr char upper_case_of(char c) {
    return is_lower_letter(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

inline void upper_case_letters(std::string& text) {
    for (char& c : text) {
        c = upper_case_of(c);
    }
}

// Whether the two are the same but for the case of the letters a to z.
constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return upper_case_of(x) == upper_case_of(y); });
}

}  // namespace qeltra
