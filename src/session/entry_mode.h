// SPDX-License-Identifier: GPL-3.0-or-later
// EntryMode: the shape of one way of entering two positions, line by line over several runs.
//
// Mode "M" has four lines of four words (degrees, minutes, seconds, hemisphere letter): the
// first position's latitude and longitude, then the second's. Mode "D" has two lines of two
// words (decimal latitude and longitude), one line per position. The session file stores the
// words slot by slot, the worksheet shows them in columns, the decoders read them line by line.
#pragma once

#include <cstddef>
#include <string_view>

namespace qeltra {

struct EntryMode {
    std::string_view name;       // the verb that starts a session, and its session file's line 3
    std::size_t lines;           // entry lines, numbered from 1
    std::size_t words_per_line;  // line n fills slots (n - 1) * words_per_line + 1 onwards
    std::size_t word_width;      // worksheet column of a word: it is cut or filled to this
    std::size_t indent;          // blanks before the first word of a worksheet words line

    [[nodiscard]] constexpr std::size_t slot_count() const { return lines * words_per_line; }
    bool operator==(const EntryMode&) const = default;
};

inline constexpr EntryMode DMS_MODE{"M", 4, 4, 8, 37};
inline constexpr EntryMode DECIMAL_MODE{"D", 2, 2, 25, 30};

// The mode of that name; nullptr for any other text (the program writes no other mode).
constexpr const EntryMode* entry_mode_named(std::string_view name) {
    if (name == DMS_MODE.name) {
        return &DMS_MODE;
    }
    return name == DECIMAL_MODE.name ? &DECIMAL_MODE : nullptr;
}

}  // namespace qeltra
