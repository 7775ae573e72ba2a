// SPDX-License-Identifier: GPL-3.0-or-later
// A word the user typed as a reply repeats it: in plain ASCII and bounded, whatever the user's
// terminal sent, so that a refusal stays one readable line of a known width.
//
// A character is a well-formed UTF-8 sequence, or a byte that is part of none (a stray byte of
// another code page, a sequence cut short): one character each. So "K1ÄBC" has 5 characters, Ä
// the 3rd, as the user sees it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qeltra {

// The most characters of a word a reply repeats; of a longer word these, then CUT_MARK.
inline constexpr std::size_t MAX_ECHOED_CHARACTERS = 20;
inline constexpr std::string_view CUT_MARK = "...";

// The word with each of its characters as one byte: a printable ASCII character as it is, any
// other character as '?'. Its length and the positions in it are the user's characters; a word
// checked in this form is refused where its character outside ASCII is, since no word the
// program takes has a '?'.
std::string plain_characters(std::string_view word);

// The word as a reply repeats it: its plain_characters, and of a word over
// MAX_ECHOED_CHARACTERS characters the first of them and CUT_MARK.
std::string echoed_word(std::string_view word);

}  // namespace qeltra
