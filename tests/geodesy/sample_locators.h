// SPDX-License-Identifier: GPL-3.0-or-later
// Locators for cross-checks against outside references (the cell centres, BR G's answers).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qeltra::test {

// Locators of every length: the grid's corners and edges, and a sweep over the fields whose
// other characters run through their ranges.
inline std::vector<std::string> sample_locators() {
    std::vector<std::string> all = {"AA00AA00AA", "RR99XX99XX", "AR09AX09AX", "RA90XA90XA",
                                    "JJ00AA00AA", "II99XX99XX", "AJ00AA",     "RJ99XX",
                                    "JR09XX",     "IA90AA",     "JO55WW",     "JO65FR12AB"};
    const std::string fields = "ABCDEFGHIJKLMNOPQR";
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWX";
    for (std::size_t f = 0; f < fields.size(); ++f) {
        for (std::size_t n = 0; n < 24; n += 3) {
            const std::string locator = {fields[f],
                                         fields[(f * 5 + n) % 18],
                                         static_cast<char>('0' + n % 10),
                                         static_cast<char>('0' + (f + n) % 10),
                                         letters[(f + n) % 24],
                                         letters[23 - n],
                                         static_cast<char>('0' + (9 - n % 10)),
                                         static_cast<char>('0' + f % 10),
                                         letters[n],
                                         letters[(f * 3) % 24]};
            const std::size_t length = 2 + 2 * ((f + n / 3) % 5);
            all.push_back(locator.substr(0, length));
        }
    }
    return all;
}

}  // namespace qeltra::test
