// SPDX-License-Identifier: GPL-3.0-or-later
// Words of any bytes read as numbers: a value that is a finite number, or one of the two
// failures a word can cause; and a few laws the reading rules imply, checked on the same word.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/number_reading.h"
#include "base/real.h"
#include "base/run_error.h"
#include "fuzz_check.h"

namespace {

// The value, or the failure code.
struct Reading {
    std::optional<double> value;
    std::int16_t code = 0;
};

Reading read(std::string_view word) {
    try {
        const double value = qeltra::number_value(word);
        FUZZ_CHECK(std::isfinite(value), word);
        // The layout has no negative zero, so the reader never makes one.
        FUZZ_CHECK(value != 0 || !std::signbit(value), word);
        return {value, 0};
    } catch (const qeltra::RunError& error) {
        FUZZ_CHECK(error.code() == qeltra::OVERFLOW_ERROR || error.code() == qeltra::TYPE_MISMATCH,
                   word);
        return {std::nullopt, error.code()};
    }
}

bool same(const Reading& a, const Reading& b) {
    return a.code == b.code && a.value == b.value;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string without_blanks(std::string_view word) {
    std::string text;
    for (const char c : word) {
        if (!is_blank(c)) {
            text += c;
        }
    }
    return text;
}

// A plain decimal of at most 19 significant digits with an "E" exponent: a word that strtod
// reads the same way, so the two must agree to the last bit.
bool is_plain_decimal(std::string_view word) {
    std::size_t at = 0;
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) {
        ++at;
    }
    std::size_t significant = 0;
    bool any_digit = false;
    bool point = false;
    for (; at < word.size(); ++at) {
        const char c = word[at];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            any_digit = true;
            if (significant > 0 || c != '0') {
                ++significant;
            }
        } else {
            break;
        }
    }
    if (!any_digit || significant > 19) {
        return false;
    }
    if (at < word.size() && (word[at] == 'E' || word[at] == 'e')) {
        ++at;
        if (at < word.size() && (word[at] == '+' || word[at] == '-')) {
            ++at;
        }
        const std::size_t digits_from = at;
        while (at < word.size() && word[at] >= '0' && word[at] <= '9') {
            ++at;
        }
        // strtod takes no exponent without digits, and very long exponents are of no interest.
        if (at == digits_from || at - digits_from > 4) {
            return false;
        }
    }
    return at == word.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view word(reinterpret_cast<const char*>(data), size);
    const Reading reading = read(word);

    if (reading.value) {
        // Storing either gives a finite Real or fails as Overflow, and only when too large.
        const bool too_large = std::fabs(*reading.value) >= qeltra::REAL_OVERFLOW_LIMIT;
        try {
            const qeltra::Real stored = qeltra::store_real(*reading.value);
            FUZZ_CHECK(!too_large && std::isfinite(stored), word);
        } catch (const qeltra::RunError& error) {
            FUZZ_CHECK(too_large && error.code() == qeltra::OVERFLOW_ERROR, word);
        }
    }

    // Without a digit and without "&" (hexadecimal digits are letters) there is no number.
    if (word.find_first_of("0123456789&") == std::string_view::npos) {
        FUZZ_CHECK(reading.value && *reading.value == 0, word);
    }

    // Blanks are skipped everywhere in a decimal number, so removing them changes nothing.
    const auto first = word.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || word[first] != '&') {
        FUZZ_CHECK(same(reading, read(without_blanks(word))), word);
    }

    // A minus sign in front of an unsigned number negates it (when neither fails: "%" and "&"
    // allow one more negative value than positive).
    if (!word.empty() && ((word[0] >= '0' && word[0] <= '9') || word[0] == '.')) {
        const Reading negated = read("-" + std::string(word));
        if (reading.value && negated.value) {
            FUZZ_CHECK(*negated.value == (*reading.value == 0 ? 0.0 : -*reading.value), word);
        }
    }

    // The C library's reading of a plain decimal is correctly rounded; so must this one be.
    // A range error from strtod is an overflow (number_value fails) or an underflow (the
    // reader gives 0 or a subnormal; either is far below any Real the program stores).
    if (is_plain_decimal(word)) {
        const std::string text(word);
        errno = 0;
        const double expected = std::strtod(text.c_str(), nullptr);
        if (errno == 0) {
            FUZZ_CHECK(reading.value && *reading.value == (expected == 0 ? 0.0 : expected), word);
        } else if (std::isinf(expected)) {
            FUZZ_CHECK(reading.code == qeltra::OVERFLOW_ERROR, word);
        } else {
            FUZZ_CHECK(reading.value && std::fabs(*reading.value) <= 0x1p-1022, word);
        }
    }
    return 0;
}
