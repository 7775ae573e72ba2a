// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a line: the runs of characters between separators.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "text/characters.h"

namespace qeltra {

// The words of `text` in order, none of them empty: none when it holds only separators. Words
// are separated by blanks and NUL bytes unless `is_separator` says otherwise.
inline std::vector<std::string> split_words(std::string_view text,
                                            bool (*is_separator)(char) = is_blank_or_nul) {
    std::vector<std::string> words;
    using Iterator = std::string_view::const_iterator;
    Iterator start = std::find_if_not(text.begin(), text.end(), is_separator);
    while (start != text.end()) {
        const Iterator end = std::find_if(start, text.end(), is_separator);
        words.emplace_back(start, end);
        start = std::find_if_not(end, text.end(), is_separator);
    }
    return words;
}

}  // namespace qeltra
