// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/number_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/real.h"
#include "base/run_error.h"

namespace qeltra {
namespace {

struct ValueCase {
    std::string word;
    double value;
};

struct ErrorCase {
    std::string word;
    std::int16_t code;
};

// The code number_value fails with, or 0 when it returns.
std::int16_t error_of(const std::string& word) {
    try {
        number_value(word);
    } catch (const RunError& error) {
        return error.code();
    }
    return 0;
}

void expect_values(const std::vector<ValueCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE("word \"" + c.word.substr(0, 40) + "\"");
        EXPECT_EQ(number_value(c.word), c.value);
    }
}

TEST(NumberValue, ReadsTheLeadingDecimalNumber) {
    expect_values({
        {"40", 40},
        {" 40", 40},
        {"1 2", 12},
        {"\t1\r\n2", 12},
        {"-0.12", -0.12},
        {"+5", 5},
        {"- 5", -5},
        {".5", 0.5},
        {"5.", 5},
        {"00012", 12},
        {"40.5N", 40.5},
        {"40.5S", 40.5},
        {"1.2.3", 1.2},  // a second point ends the number
        {"1,5", 1},
        {"1E3", 1000},
        {"1d3", 1000},
        {"1E+3", 1000},
        {"1 E - 3", 0.001},
        {"1D-2", 0.01},
        {"2E", 2},  // an exponent letter without digits is exponent 0
        {"1e", 1},
        {"2E+", 2},
        {"1E3.5", 1000},
        {"1.7976931348623157E308", std::numeric_limits<double>::max()},
        {"4.9E-324", std::numeric_limits<double>::denorm_min()},
        {"1E-400", 0},
        {"1E-99999999999", 0},
    });
}

TEST(NumberValue, ReadsZeroWithoutANumberAtTheStart) {
    expect_values({{"", 0},
                   {"N", 0},
                   {"abc", 0},
                   {"-", 0},
                   {"Y", 0},
                   {".", 0},
                   {"E3", 0},
                   {"-%", 0},
                   {"\xff"
                    "1",
                    0}});
}

TEST(NumberValue, ZeroHasNoSign) {
    for (const char* word : {"-0", "-0.0E5", "-1E-400", "-"}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(std::signbit(number_value(word)));
    }
}

TEST(NumberValue, UsesNineteenSignificantDigitsAndCountsTheRestAsZeros) {
    expect_values({
        // 2^53 + 1 is halfway between two doubles; the twentieth digit would round it up, but it
        // is dropped, so the tie goes to the even neighbour 2^53.
        {"9007199254740993.0001", 9007199254740992.0},
        {"12345678901234567890123", 1.234567890123456789e22},
        {"0.0000000000000000000012345678901234567890123", 1.234567890123456789e-21},
        {"1." + std::string(400, '9'), 1.999999999999999999},
        {"1" + std::string(399, '0') + "E-398", 10},
        {"0." + std::string(399, '0') + "1E400", 1},
        {"0." + std::string(10'000, '0') + "1", 0},
        {"1" + std::string(9'998, ' ') + "2", 12},
    });
}

TEST(NumberValue, ReadsHexadecimalAndOctal) {
    expect_values({
        {"&HFFFF", -1},  // at most 16 bits: a 16-bit two's-complement number
        {"&H10", 16},
        {"&h1f", 31},
        {"&H7FFF", 32767},
        {"&H8000", -32768},
        {"&H0000FFFF", -1},  // the size follows the value, not the digits typed
        {"&H10000", 65536},  // above 16 bits: a 32-bit number
        {"&H80000000", -2147483648.0},
        {"&HFFFFFFFF", -1},
        {"&17", 15},
        {"&O17", 15},
        {"&O177777", -1},
        {"&37777777777", -1},
        {"&", 0},
        {"&H", 0},
        {"&O", 0},
        {"&HFG", 15},  // ends at the first character that is no digit of its base
        {"&18", 1},
        {"&9", 0},
        {"& 17", 0},  // no blanks inside
        {"&H 10", 0},
        {" &H10", 16},
        {"-&H10", 0},
    });
}

TEST(NumberValue, PassesOverTypeMarksThatFit) {
    expect_values({
        {"1.5!", 1.5},
        {"1.5#", 1.5},
        {"1.5%", 1.5},
        {"32767%", 32767},
        {"-32768%", -32768},
        {"1E3%", 1000},  // only the digits before the exponent must fit
        {"2147483647&", 2147483647},
        {"-2147483648&", -2147483648.0},
        {"1.2345@", 1.2345},
        {"12345678@", 12345678},
    });
}

TEST(NumberValue, FailsOnMisusedTypeMarksAndValuesBeyondDouble) {
    const std::vector<ErrorCase> cases = {
        {"40000%", TYPE_MISMATCH},
        {"32768%", TYPE_MISMATCH},
        {"-32769%", TYPE_MISMATCH},
        {"40 000 %", TYPE_MISMATCH},
        {"12345678901234567890123.5%", TYPE_MISMATCH},
        {"2147483648&", TYPE_MISMATCH},
        {"-2147483649&", TYPE_MISMATCH},
        {"1E3@", TYPE_MISMATCH},
        {"2E@", TYPE_MISMATCH},
        {"1.23456@", TYPE_MISMATCH},
        {"1E400", OVERFLOW_ERROR},
        {"-1E400", OVERFLOW_ERROR},
        {"1.8E308", OVERFLOW_ERROR},
        {"1E99999999999999", OVERFLOW_ERROR},
        {std::string(400, '9'), OVERFLOW_ERROR},
        {"1" + std::string(10'000, '0'), OVERFLOW_ERROR},
        {"&HFFFFFFFFFF", OVERFLOW_ERROR},
        {"&H100000000", OVERFLOW_ERROR},
        {"&O40000000000", OVERFLOW_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("word \"" + c.word.substr(0, 40) + "\"");
        EXPECT_EQ(error_of(c.word), c.code);
    }
}

TEST(NumberValue, ValueBeyondRealFailsWhenTheCallerStoresIt) {
    EXPECT_EQ(number_value("1E39"), 1e39);
    for (const char* word : {"1E39", "-1E39", "3.5E38"}) {
        SCOPED_TRACE(word);
        try {
            store_real(number_value(word));
            ADD_FAILURE() << "stored";
        } catch (const RunError& error) {
            EXPECT_EQ(error.code(), OVERFLOW_ERROR);
        }
    }
    EXPECT_EQ(store_real(number_value("3.4E38")), 3.4E38F);
}

// Any bytes at all, short and long: a value or failure 6 or 13, never anything else.
TEST(NumberValue, AnyWordGivesAFiniteValueOrARunError) {
    const std::string alphabet = "0123456789.+-EeDdHhOo&%!#@ \t\r\n,";
    // A fixed seed, so that a failure repeats.
    std::mt19937 random(1);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
    for (int n = 0; n < 5'000; ++n) {
        const bool long_word = n % 500 == 0;
        std::string word(long_word ? 10'000 : random() % 30, ' ');
        for (char& c : word) {
            const auto r = random();
            c = r % 4 == 0 ? static_cast<char>(r >> 8) : alphabet[(r >> 8) % alphabet.size()];
        }
        try {
            EXPECT_TRUE(std::isfinite(number_value(word))) << word;
        } catch (const RunError& error) {
            EXPECT_TRUE(error.code() == OVERFLOW_ERROR || error.code() == TYPE_MISMATCH) << word;
        }
    }
}

}  // namespace
}  // namespace qeltra

namespace qeltra {
namespace {

// Short decimals take an exact shortcut; it must give the correctly rounded value, as strtod.
TEST(NumberValue, ShortDecimalsAreCorrectlyRounded) {
    std::mt19937_64 random(42);  // NOLINT(cert-msc32-c,cert-msc51-cpp): repeatable on purpose
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string word = std::to_string(random() % 1'000'000'000'000'000'000ULL);
        word.resize(std::min<std::size_t>(word.size(), static_cast<std::size_t>(digits)));
        const auto point = static_cast<std::size_t>(random() % (word.size() + 1));
        word.insert(point, ".");
        word += "E" + std::to_string(static_cast<int>(random() % 61) - 30);
        EXPECT_EQ(number_value(word), std::strtod(word.c_str(), nullptr)) << word;
    }
}

}  // namespace
}  // namespace qeltra
