// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/coordinate_entry.h"

#include <array>

#include "base/number_reading.h"
#include "session/entry_mode.h"
#include "text/letter_case.h"

namespace qeltra {

namespace {

// A word's value, and the Real the float arithmetic takes of it (failure 6 past its range).
struct Value {
    // Kept as read, so that results in double precision do not inherit the rounding of the stored
    // Real.
    double exact;
    Real stored;
};

Value value_of(const std::string& word) {
    const double exact = number_value(word);
    return {exact, store_real(exact)};
}

// Works on its own copy, so the caller's word keeps the case it was typed in.
std::string upper_case(std::string word) {
    upper_case_letters(word);
    return word;
}

}  // namespace

// Needs at least four words, since the span's index is not checked.
Positions decode_decimal_entries(std::span<const std::string> words) {
    const Value lat1 = value_of(words[0]);
    const Value lon1 = value_of(words[1]);
    const Value lat2 = value_of(words[2]);
    const Value lon2 = value_of(words[3]);
    Positions positions{lat1.stored, lon1.stored, lat2.stored, lon2.stored};
    positions.entered = PrecisePositions{lat1.exact, lon1.exact, lat2.exact, lon2.exact};
    return positions;
}

// Needs all sixteen words, empty ones included: line k takes the four from index 4 * k, so the
// second latitude (k = 2) starts at index 8.
Positions decode_dms_entries(std::span<const std::string> words) {
    // Each line's three values as the float arithmetic keeps them, and in double precision.
    struct Line {
        Real degrees, minutes, seconds;
        double exact_degrees, exact_minutes, exact_seconds;
    };
    std::array<Line, DMS_MODE.lines> lines{};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto line_words = words.subspan(k * DMS_MODE.words_per_line, DMS_MODE.words_per_line);
        const Value degrees = value_of(line_words[0]);
        const Value minutes = value_of(line_words[1]);
        const Value seconds = value_of(line_words[2]);
        Line line{degrees.stored, minutes.stored, seconds.stored,
                  degrees.exact,  minutes.exact,  seconds.exact};
        // Lines 1 and 3 are latitudes, 2 and 4 longitudes.
        const std::string_view negative_letter = k % 2 == 0 ? "S" : "W";
        // Any other letter, an empty word included, leaves the line positive. All three values
        // change sign because they are summed later: 12 30 0 S becomes -12, -30, 0 and gives
        // -12.5, where negating the degrees alone would give -11.5.
        if (upper_case(line_words[3]) == negative_letter) {
            // 0 minus the value, so that a zero stays a plain zero.
            line = {0 - line.degrees,       0 - line.minutes,       0 - line.seconds,
                    0 - line.exact_degrees, 0 - line.exact_minutes, 0 - line.exact_seconds};
        }
        lines[k] = line;
    }
    // Sums the already narrowed parts in double and narrows once more at the end: 10 30 36 gives
    // 0.5 + 10 + 0.01 = 10.51. The order of the additions can affect the last digit.
    const auto degrees_of = [](const Line& line) {
        return store_real((static_cast<double>(line.minutes) / 60 + line.degrees) +
                          static_cast<double>(line.seconds) / 3600);
    };
    // Adds in the same order as degrees_of, but from the unnarrowed values and without a final
    // store_real.
    const auto exact_degrees_of = [](const Line& line) {
        return (line.exact_minutes / 60 + line.exact_degrees) + line.exact_seconds / 3600;
    };
    Positions positions{degrees_of(lines[0]), degrees_of(lines[1]), degrees_of(lines[2]),
                        degrees_of(lines[3])};
    positions.entered = PrecisePositions{exact_degrees_of(lines[0]), exact_degrees_of(lines[1]),
                                         exact_degrees_of(lines[2]), exact_degrees_of(lines[3])};
    return positions;
}

}  // namespace qeltra
