// SPDX-License-Identifier: GPL-3.0-or-later
// Letter case: the program takes letters as upper case wherever it compares them (the command
// line, locators, hemisphere letters).
#pragma once

#include <string>

namespace qeltra {

// Turns the letters a to z into A to Z; every other byte, 8-bit ones included, stays as it is.
// Not the C library's toupper: its answer for 8-bit bytes depends on the locale.
inline void upper_case_letters(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

}  // namespace qeltra
