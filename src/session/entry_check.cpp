// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/entry_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "text/characters.h"

namespace qeltra {

namespace {

// Both limits are inclusive: exactly 90 or 180 passes.
constexpr double LATITUDE_LIMIT = 90;
constexpr double LONGITUDE_LIMIT = 180;
// Minutes in a degree and seconds in a minute.
constexpr double SIXTIETHS = 60;
constexpr double SECONDS_PER_DEGREE = 3600;
constexpr std::string_view BEYOND_LATITUDE = "latitude beyond 90 degrees";
constexpr std::string_view BEYOND_LONGITUDE = "longitude beyond 180 degrees";

// The value of a word that is a plain number, [sign] digits [. digits] with at least one digit;
// nullopt for anything else ("abc", "1E2", "12N", "&H10"). A value beyond the double range is
// infinite, which every limit refuses.
std::optional<double> plain_number(std::string_view word) {
    std::string_view digits = word;
    const bool negative = !digits.empty() && digits.front() == '-';
    // The sign is taken off by hand because std::from_chars accepts no leading plus. Only one is
    // removed, so "+-5" still has a minus among its digits and is refused below.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    const auto point = digits.find('.');
    // Without a point, find returns npos and substr takes the whole text.
    const std::string_view whole = digits.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    // "5." and ".5" pass, while "." and a lone sign have no digit and fail. A second point lands
    // in the fraction and fails the digit test, so from_chars below meets only digits and at most
    // one point.
    if (whole.size() + fraction.size() == 0 || !std::ranges::all_of(whole, is_digit) ||
        !std::ranges::all_of(fraction, is_digit)) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::fixed);
    // On a range error from_chars leaves value untouched; without this a huge number would stay 0
    // and pass the limits.
    if (error == std::errc::result_out_of_range) {
        value = std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

// Tests run from left to right and stop at the first fault, with the limits last, once all four
// words have the right form. The returned views point at string literals, so they outlive the
// call.
std::optional<std::string_view> dms_line_fault(bool latitude, std::span<const std::string> words) {
    constexpr std::string_view NOT_A_NUMBER[] = {"the degrees are not a number",
                                                 "the minutes are not a number",
                                                 "the seconds are not a number"};
    double values[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto value = plain_number(words[i]);
        if (!value) {
            return NOT_A_NUMBER[i];
        }
        // Tests the text, not the value, so "-0" is refused too. Calling front() is valid here
        // because plain_number has found at least one digit.
        if (words[i].front() == '-') {
            return latitude ? "minus sign not allowed, N or S gives the side"
                            : "minus sign not allowed, E or W gives the side";
        }
        values[i] = *value;
    }
    const std::string_view letter = words[3];
    if (latitude ? letter != "N" && letter != "S" : letter != "E" && letter != "W") {
        return latitude ? "the last word must be N or S" : "the last word must be E or W";
    }
    const auto [degrees, minutes, seconds] = values;
    // Written as a negated comparison so that a NaN would be refused as well; an infinite value
    // fails it too, and so does 60 itself.
    if (!(minutes < SIXTIETHS)) {
        return "minutes must be less than 60";
    }
    if (!(seconds < SIXTIETHS)) {
        return "seconds must be less than 60";
    }
    // The limit applies to the whole angle, not to the degrees alone: 90 0 0 passes, but 90 0 1
    // gives about 90.0003 and is refused as a latitude.
    const double angle = degrees + minutes / SIXTIETHS + seconds / SECONDS_PER_DEGREE;
    if (!(angle <= (latitude ? LATITUDE_LIMIT : LONGITUDE_LIMIT))) {
        return latitude ? BEYOND_LATITUDE : BEYOND_LONGITUDE;
    }
    return std::nullopt;
}

// Both words must be numbers before either limit is tested, so "95 abc" is reported for its
// longitude, not for its latitude.
std::optional<std::string_view> decimal_line_fault(std::span<const std::string> words) {
    const auto latitude = plain_number(words[0]);
    if (!latitude) {
        return "the latitude is not a number";
    }
    const auto longitude = plain_number(words[1]);
    if (!longitude) {
        return "the longitude is not a number";
    }
    // The sign carries the side here, so the magnitude is tested: -90 passes.
    if (!(std::fabs(*latitude) <= LATITUDE_LIMIT)) {
        return BEYOND_LATITUDE;
    }
    if (!(std::fabs(*longitude) <= LONGITUDE_LIMIT)) {
        return BEYOND_LONGITUDE;
    }
    return std::nullopt;
}

}  // namespace

// Stops at the first word that fails, so later ones are not reported until it is corrected.
std::optional<WordFault> position_words_fault(std::span<const std::string> words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (plain_number(words[i])) {
            continue;
        }
        std::string with_point = words[i];
        std::ranges::replace(with_point, ',', '.');
        // "12,5" comes back as "12.5", but "1,234,5" becomes "1.234.5", which has two points, and
        // gets no suggestion. A word without a comma is unchanged and already known to fail, so it
        // is not parsed again.
        if (with_point != words[i] && plain_number(with_point)) {
            return WordFault{i, with_point};
        }
        return WordFault{i, std::nullopt};
    }
    return std::nullopt;
}

// The span must hold at least words_per_line elements, with an empty string for a word not typed,
// because first() does not check the size. In mode "D" the line number plays no part, as both
// lines have the same form.
std::optional<std::string_view> entry_line_fault(const EntryMode& mode, std::size_t line,
                                                 std::span<const std::string> words) {
    words = words.first(mode.words_per_line);
    if (std::ranges::any_of(words, [](const std::string& word) { return word.empty(); })) {
        return "a word is missing";
    }
    // Lines 1 and 3 of mode "M" are latitudes, 2 and 4 longitudes.
    return mode == DMS_MODE ? dms_line_fault(line % 2 == 1, words) : decimal_line_fault(words);
}

}  // namespace qeltra
