#include "session/coordinate_entry.h"

#include <array>

#include "base/letter_case.h"
#include "base/number_reading.h"
#include "session/entry_mode.h"

namespace qeltra {

namespace {

Real stored_value(const std::string& word) {
    return store_real(number_value(word));
}

std::string upper_case(std::string word) {
    upper_case_letters(word);
    return word;
}

}  // namespace

Positions decode_decimal_entries(std::span<const std::string> words) {
    Positions positions;
    positions.lat1 = stored_value(words[0]);
    positions.lon1 = stored_value(words[1]);
    positions.lat2 = stored_value(words[2]);
    positions.lon2 = stored_value(words[3]);
    return positions;
}

Positions decode_dms_entries(std::span<const std::string> words) {
    struct Line {
        Real degrees, minutes, seconds;
    };
    std::array<Line, DMS_MODE.lines> lines{};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto line_words = words.subspan(k * DMS_MODE.words_per_line, DMS_MODE.words_per_line);
        Line& line = lines[k];
        line.degrees = stored_value(line_words[0]);
        line.minutes = stored_value(line_words[1]);
        line.seconds = stored_value(line_words[2]);
        // Lines 1 and 3 are latitudes, 2 and 4 longitudes.
        const std::string_view negative_letter = k % 2 == 0 ? "S" : "W";
        if (upper_case(line_words[3]) == negative_letter) {
            // 0 minus the value, so that a zero stays a plain zero.
            line.degrees = 0 - line.degrees;
            line.minutes = 0 - line.minutes;
            line.seconds = 0 - line.seconds;
        }
    }
    const auto degrees_of = [](const Line& line) {
        return store_real((static_cast<double>(line.minutes) / 60 + line.degrees) +
                          static_cast<double>(line.seconds) / 3600);
    };
    return {degrees_of(lines[0]), degrees_of(lines[1]), degrees_of(lines[2]), degrees_of(lines[3])};
}

}  // namespace qeltra
