// SPDX-License-Identifier: GPL-3.0-or-later
// Every 32-bit pattern as a Real laid out as a number: the text has the documented form, reads
// back (through the program's own reader) to within half a unit of its seventh digit, and
// stores back as the Real nearest to the decimal it shows.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/number_reading.h"
#include "base/real.h"
#include "base/run_error.h"
#include "fuzz_check.h"
#include "reply/reply_writer.h"

namespace {

using qeltra::Real;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal exponent of the leading digit of a finite nonzero x. printf gives the exact
// expansion here: 51 digits are enough that no float's expansion is rounded up to the next
// power of ten.
int leading_exponent(double x) {
    char text[80];
    std::snprintf(text, sizeof text, "%.50e", std::fabs(x));
    return std::atoi(std::strchr(text, 'e') + 1);
}

// Checks the form of the text after the sign position and returns the count of significant
// digits it shows.
int checked_digit_count(std::string_view body, std::string_view text) {
    const auto e_at = body.find('E');
    const std::string_view mantissa = body.substr(0, e_at);
    FUZZ_CHECK(!mantissa.empty(), text);
    std::string digits;
    std::size_t points = 0;
    for (const char c : mantissa) {
        if (c == '.') {
            ++points;
        } else {
            FUZZ_CHECK(is_digit(c), text);
            digits += c;
        }
    }
    FUZZ_CHECK(points <= 1 && !digits.empty(), text);
    if (points == 1) {
        // A point is followed by digits, none of them a trailing zero.
        FUZZ_CHECK(mantissa.back() != '.' && mantissa.back() != '0', text);
    }
    // No zero stands before the point or in front of a number; zero itself is the digit 0.
    FUZZ_CHECK(mantissa.front() != '0' || mantissa == "0", text);

    const std::size_t first = digits.find_first_not_of('0');
    const std::size_t last = digits.find_last_not_of('0');
    const int significant = first == std::string::npos ? 1 : static_cast<int>(last - first + 1);

    if (e_at == std::string_view::npos) {
        // Plain form: at most seven digits on either side of the point.
        const std::size_t point = mantissa.find('.');
        const std::size_t before = point == std::string_view::npos ? mantissa.size() : point;
        FUZZ_CHECK(before <= 7 && mantissa.size() - before <= 8, text);
        return significant;
    }
    // Exponent form: one nonzero digit, maybe a point and more digits, E, a sign and at least
    // two exponent digits; used only where the plain form cannot show the number.
    FUZZ_CHECK(mantissa.front() != '0' && (points == 0 || mantissa[1] == '.'), text);
    const std::string_view exponent = body.substr(e_at + 1);
    FUZZ_CHECK(exponent.size() >= 3 && (exponent[0] == '+' || exponent[0] == '-'), text);
    for (const char c : exponent.substr(1)) {
        FUZZ_CHECK(is_digit(c), text);
    }
    const int leading = std::atoi(std::string(exponent).c_str());
    const int n = static_cast<int>(digits.size());
    const int last_digit_exponent = leading - n + 1;
    FUZZ_CHECK(std::abs(last_digit_exponent) > 7 || n + last_digit_exponent > 7, text);
    return significant;
}

// The significant digits of a number text (no leading or trailing zeros) and the decimal
// exponent of the first of them; the text is one checked_digit_count has accepted.
struct ShownDigits {
    std::string digits;
    int exponent;
    bool operator==(const ShownDigits&) const = default;
};

ShownDigits shown_by(std::string_view body) {
    const auto e_at = body.find('E');
    const std::string_view mantissa = body.substr(0, e_at);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return {"0", 0};
    }
    std::string digits;
    for (const char c : mantissa.substr(first)) {
        if (c != '.') {
            digits += c;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    if (e_at != std::string_view::npos) {
        return {digits, std::atoi(std::string(body.substr(e_at + 1)).c_str())};
    }
    const auto places = static_cast<int>(point) - static_cast<int>(first);
    return {digits, first < point ? places - 1 : places};
}

// The documented rounding worked out from the C library's exact conversion: 16 significant
// digits (printf rounds the exact binary value, ties to even), then 7 of them, half up on the
// eighth, trailing zeros dropped.
ShownDigits shown_by_rule(double magnitude) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15e", magnitude);
    std::string sixteen;
    sixteen += text[0];
    sixteen.append(text + 2, 15);
    int exponent = std::atoi(std::strchr(text, 'e') + 1);
    long seven = std::atol(sixteen.substr(0, 7).c_str());
    if (sixteen[7] >= '5' && ++seven == 10'000'000) {
        seven = 1'000'000;
        ++exponent;
    }
    std::string digits = std::to_string(seven);
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, exponent};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
    Real x;
    std::memcpy(&x, &bits, sizeof x);

    const std::string text = qeltra::real_text(x);
    if (!std::isfinite(x)) {
        return 0;
    }
    FUZZ_CHECK(text.size() >= 2, text);
    FUZZ_CHECK(text[0] == (x < 0 ? '-' : ' '), text);
    FUZZ_CHECK(checked_digit_count(std::string_view(text).substr(1), text) <= 7, text);
    if (x != 0) {
        FUZZ_CHECK(shown_by(std::string_view(text).substr(1)) ==
                       shown_by_rule(std::fabs(static_cast<double>(x))),
                   text);
    }

    double read_back = 0;
    Real stored = 0;
    try {
        read_back = qeltra::number_value(text);
        stored = qeltra::store_real(read_back);
    } catch (const qeltra::RunError&) {
        qeltra::fuzz::fail(__FILE__, __LINE__, "the layout of a Real reads back without failure",
                           text);
    }

    if (x == 0) {
        FUZZ_CHECK(text == " 0" && read_back == 0, text);
    } else {
        // Half a unit of the seventh significant digit, and a slack of 1e-8 of that unit for
        // what the doubles add: the 16-digit expansion the seven digits are rounded from can
        // be off by 0.5e-9 units, and reading the text back rounds to a double, at most
        // 2^-53 of a value below 1e7 units, 1.2e-9 units; pow() is off by less than 1e-15.
        const double unit = std::pow(10.0, leading_exponent(x) - 6);
        const double error = std::fabs(read_back - static_cast<double>(x));
        FUZZ_CHECK(error <= 0.5 * unit * (1 + 1e-8), text);
    }
    // Storing what was read gives the Real nearest to the decimal shown, as the C library
    // reads it (the C locale: the fuzzer never sets another).
    const auto expected = static_cast<Real>(std::strtod(text.c_str(), nullptr));
    FUZZ_CHECK(std::memcmp(&stored, &expected, sizeof stored) == 0, text);
    return 0;
}
