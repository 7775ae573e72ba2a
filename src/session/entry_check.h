// SPDX-License-Identifier: GPL-3.0-or-later
// Entry check: whether the words of one entry line can be a position, for the entry-checks
// setting.
//
// A line of mode "M" is degrees, minutes and seconds, plain unsigned numbers with minutes and
// seconds below 60, and the hemisphere letter that gives the side: N or S on a latitude line,
// E or W on a longitude line. A line of mode "D" is a latitude and a longitude, plain numbers
// whose sign gives the side. Either way a latitude lies within 90 degrees of the equator and a
// longitude within 180 degrees of the prime meridian.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "session/entry_mode.h"

namespace qeltra {

// What is wrong with the words typed for entry line `line` (1 to mode.lines; words after the
// line's own are ignored), as a refusal says it, for instance "latitude beyond 90 degrees";
// nullopt when they can be a position. A missing word is named first, then the first fault in
// reading order.
std::optional<std::string_view> entry_line_fault(const EntryMode& mode, std::size_t line,
                                                 std::span<const std::string> words);

// The first of the words of BR L (latitude degrees and minutes, longitude degrees and minutes)
// that is no plain number, as line entries take them: its place, counted from 0, and, for a
// decimal comma, the word with a point in its place. nullopt when each is a plain number; the
// limits of each value are BR L's own.
struct WordFault {
    std::size_t index = 0;
    std::optional<std::string> with_point;  // nullopt: no number however a comma is read
};
std::optional<WordFault> position_words_fault(std::span<const std::string> words);

}  // namespace qeltra
