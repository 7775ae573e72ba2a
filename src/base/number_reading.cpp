// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/number_reading.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "base/run_error.h"
#include "text/characters.h"

// How the reader takes the edges of the syntax given in number_reading.h:
// - Blanks are skipped before a leading "&" as before any number (" &H10" is 16), but not after
//   a sign: "-&H10" reads as 0, since a sign belongs to decimal numbers only. Lower-case "h"
//   and "o" are accepted.
// - A hexadecimal or octal number ends at the first character that is not one of its digits
//   ("&HFG" is 15, "&18" is 1, "&9" is 0); the 16- or 32-bit size follows from the value, not
//   from the count of digits typed, so "&H0000FFFF" is -1 like "&HFFFF".
// - A type mark is looked for only after a number with at least one digit ("-%" is 0), and, as
//   blanks are skipped throughout, "40000 %" fails like "40000%". No mark follows a hexadecimal
//   or octal number: whatever follows it is ignored.
// - For "%" and "&" every digit before the point counts, leading zeros and digits beyond the
//   19th included. For "@" an exponent letter counts as an exponent even without digits ("2E@"
//   fails), and every digit after the point counts, trailing zeros included.
// - A zero result is +0, also for "-0" and underflow: the printed layout has no negative zero.

namespace qeltra {
namespace {

// Digits kept for the conversion: more than the 17 that pin down any double, so a number typed
// with fewer converts exactly as typed; digits beyond them count only as zeros.
constexpr std::size_t SIGNIFICANT_DIGITS = 19;
// Cap on the counters of digits and exponent: beyond the length of any word, so only an exponent's
// digits reach it ("1E99999999999999"), and far beyond the double range, so the cap does not
// change the outcome; sums of two capped counters still fit 64 bits.
constexpr std::int64_t COUNT_LIMIT = 1'000'000'000'000'000;
// Cap on the whole-number part checked by "%" and "&": one above the largest 32-bit magnitude.
constexpr std::uint64_t WHOLE_LIMIT = 2'147'483'649;
constexpr std::uint64_t INT16_MAGNITUDE = 32'768;         // -32768 .. 32767
constexpr std::uint64_t INT32_MAGNITUDE = 2'147'483'648;  // -2147483648 .. 2147483647
constexpr std::int64_t CURRENCY_DECIMALS = 4;             // what a number before "@" may have
constexpr std::uint64_t RADIX_LIMIT = 0xFFFF'FFFF;        // &H and &O values: at most 32 bits

bool is_exponent_letter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Reads the word one character at a time, skipping blanks before each; '\0' past the end, which
// is as good as a stray NUL in the word, since neither continues a number.
class BlankSkipper {
  public:
    explicit BlankSkipper(std::string_view text) : text_(text) {}
    [[nodiscard]] char peek() {
        while (pos_ < text_.size() && is_blank_or_line_end(text_[pos_])) {
            ++pos_;
        }
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void advance() { ++pos_; }
    [[nodiscard]] std::string_view rest() const { return text_.substr(pos_); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Adds step until the counter reaches COUNT_LIMIT either way, so no counter can wrap.
void count_up(std::int64_t& counter, std::int64_t step) {
    if (counter > -COUNT_LIMIT && counter < COUNT_LIMIT) {
        counter += step;
    }
}

int radix_digit(char c) {
    if (is_digit(c)) {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The integer after "&H" or "&O"; digits holds what follows the prefix.
double radix_value(std::string_view digits, int radix) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = radix_digit(c);
        if (digit < 0 || digit >= radix) {
            break;
        }
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
        if (value > RADIX_LIMIT) {  // further digits only make it larger
            throw RunError(OVERFLOW_ERROR);
        }
    }
    // Conversion to a narrower signed type wraps (C++20), which is the two's-complement reading.
    if (value <= 0xFFFF) {
        return static_cast<std::int16_t>(value);
    }
    return static_cast<std::int32_t>(value);
}

// The number after a leading "&": "H" for hexadecimal, "O" or anything else for octal.
double radix_number(std::string_view after_ampersand) {
    const char base = after_ampersand.empty() ? '\0' : after_ampersand[0];
    if (base == 'H' || base == 'h') {
        return radix_value(after_ampersand.substr(1), 16);
    }
    if (base == 'O' || base == 'o') {
        return radix_value(after_ampersand.substr(1), 8);
    }
    return radix_value(after_ampersand, 8);
}

// A decimal number as read: its value is (kept digits) × 10^(scale + exponent).
struct Decimal {
    bool negative = false;
    bool any_digit = false;
    // The kept digits, then room for "e" and any power two capped counters can make.
    std::array<char, SIGNIFICANT_DIGITS + 24> text{};
    std::size_t kept = 0;
    std::int64_t scale = 0;
    std::int64_t exponent = 0;
    bool has_exponent = false;
    std::uint64_t whole = 0;  // the digits before the point, capped at WHOLE_LIMIT
    std::int64_t decimals = 0;
};

// "+" or "-", if there is one; true for "-".
bool read_sign(BlankSkipper& in) {
    const char c = in.peek();
    if (c == '+' || c == '-') {
        in.advance();
    }
    return c == '-';
}

void read_digits(BlankSkipper& in, Decimal& number) {
    bool after_point = false;
    for (char c = in.peek(); is_digit(c) || (c == '.' && !after_point); c = in.peek()) {
        in.advance();
        if (c == '.') {
            after_point = true;
            continue;
        }
        number.any_digit = true;
        if (after_point) {
            count_up(number.decimals, 1);
        } else {
            number.whole =
                std::min(number.whole * 10 + static_cast<std::uint64_t>(c - '0'), WHOLE_LIMIT);
        }
        if (number.kept == SIGNIFICANT_DIGITS) {
            if (!after_point) {
                count_up(number.scale, 1);  // a digit beyond those kept counts as a zero
            }
            continue;
        }
        if (number.kept > 0 || c != '0') {  // a leading zero only moves the point
            number.text.at(number.kept++) = c;
        }
        if (after_point) {
            count_up(number.scale, -1);
        }
    }
}

void read_exponent(BlankSkipper& in, Decimal& number) {
    if (!is_exponent_letter(in.peek())) {
        return;
    }
    in.advance();
    number.has_exponent = true;
    const bool negative = read_sign(in);
    for (char c = in.peek(); is_digit(c); c = in.peek()) {
        in.advance();
        number.exponent = std::min(number.exponent * 10 + (c - '0'), COUNT_LIMIT);
    }
    if (negative) {
        number.exponent = -number.exponent;
    }
}

bool whole_fits(const Decimal& number, std::uint64_t magnitude) {
    return number.negative ? number.whole <= magnitude : number.whole < magnitude;
}

void check_type_mark(char mark, const Decimal& number) {
    if ((mark == '%' && !whole_fits(number, INT16_MAGNITUDE)) ||
        (mark == '&' && !whole_fits(number, INT32_MAGNITUDE)) ||
        (mark == '@' && (number.has_exponent || number.decimals > CURRENCY_DECIMALS))) {
        throw RunError(TYPE_MISMATCH);
    }
}

// Digits and powers of ten a double holds exactly: with both exact, one multiplication or
// division is the correctly rounded value, as the general conversion would give it.
constexpr std::size_t EXACT_DIGITS = 15;
constexpr std::int64_t EXACT_POWER = 22;
constexpr double EXACT_TENS[EXACT_POWER + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "<digits>e<power>" converted in one correctly rounded step, independent of the locale.
double converted(Decimal& number) {
    if (number.kept == 0) {
        return 0.0;
    }
    const std::int64_t power = number.scale + number.exponent;
    if (number.kept <= EXACT_DIGITS && power >= -EXACT_POWER && power <= EXACT_POWER) {
        std::uint64_t digits = 0;
        for (std::size_t i = 0; i < number.kept; ++i) {
            digits = digits * 10 + static_cast<std::uint64_t>(number.text[i] - '0');
        }
        const auto mantissa = static_cast<double>(digits);
        const double ten = EXACT_TENS[power < 0 ? -power : power];
        const double value = power < 0 ? mantissa / ten : mantissa * ten;
        return number.negative ? -value : value;
    }
    char* const first = number.text.data();
    char* const last = first + number.text.size();
    number.text.at(number.kept) = 'e';
    char* const end = std::to_chars(first + number.kept + 1, last, power).ptr;
    double value = 0.0;
    if (std::from_chars(first, end, value).ec == std::errc::result_out_of_range) {
        // Both overflow and underflow land here; the leading digit's power tells them apart.
        if (power + static_cast<std::int64_t>(number.kept) - 1 > 0) {
            throw RunError(OVERFLOW_ERROR);
        }
        return 0.0;
    }
    return number.negative ? -value : value;
}

}  // namespace

double number_value(std::string_view word) {
    BlankSkipper in(word);
    if (in.peek() == '&') {
        return radix_number(in.rest().substr(1));
    }
    Decimal number;
    number.negative = read_sign(in);
    read_digits(in, number);
    if (!number.any_digit) {
        return 0.0;
    }
    read_exponent(in, number);
    check_type_mark(in.peek(), number);
    return converted(number);
}

}  // namespace qeltra
