// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/coordinate_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/real.h"
#include "base/run_error.h"

namespace qeltra {
namespace {

using DmsLine = std::array<const char*, 4>;
constexpr DmsLine EMPTY_LINE = {"", "", "", ""};

// Four mode "M" lines of "degrees minutes seconds letter", as stored.
std::vector<std::string> dms_words(std::initializer_list<DmsLine> lines) {
    std::vector<std::string> words;
    for (const auto& line : lines) {
        words.insert(words.end(), line.begin(), line.end());
    }
    return words;
}

TEST(CoordinateEntry, DmsLinesBecomeDecimalDegrees) {
    const Positions p = decode_dms_entries(dms_words({{"40", "30", "0", "N"},
                                                      {"74", "0", "0", "W"},
                                                      {"51", "30", "0", "N"},
                                                      {"0", "7", "0", "W"}}));
    EXPECT_EQ(p.lat1, 40.5F);
    EXPECT_EQ(p.lon1, -74.0F);
    EXPECT_EQ(p.lat2, 51.5F);
    EXPECT_EQ(p.lon2, static_cast<float>(-7.0 / 60));
}

TEST(CoordinateEntry, HemisphereLetterNegatesEachValueOfItsLine) {
    struct Case {
        DmsLine latitude_line;
        float lat1;
    };
    const Case cases[] = {
        {{"0", "30", "0", "S"}, -0.5F},
        {{"0", "30", "0", "s"}, -0.5F},     // the letter is upper-cased
        {{"-40", "30", "0", "N"}, -39.5F},  // a typed sign combines with the letter
        {{"40", "-30", "0", "S"}, -39.5F},
        {{"40", "30", "0", "W"}, 40.5F},      // W means nothing on a latitude line
        {{"40", "30", "0", "SOUTH"}, 40.5F},  // nor does a longer word
        {{"40", "30", "36", ""}, 40.51F},     // an empty letter slot leaves it positive
        {{"", "", "", ""}, 0.0F},
        {{"10", "75", "-3600", "S"}, -10.25F},  // no range is tested
    };
    for (const auto& c : cases) {
        const auto words = dms_words({c.latitude_line, EMPTY_LINE, EMPTY_LINE, EMPTY_LINE});
        EXPECT_EQ(decode_dms_entries(words).lat1, c.lat1) << c.latitude_line[3];
    }
    const auto west =
        dms_words({EMPTY_LINE, {"1", "30", "0", "w"}, EMPTY_LINE, {"2", "0", "0", "S"}});
    const Positions p = decode_dms_entries(west);
    EXPECT_EQ(p.lon1, -1.5F);
    EXPECT_EQ(p.lon2, 2.0F);  // S means nothing on a longitude line
}

TEST(CoordinateEntry, DecimalWordsAreTakenAsTyped) {
    const std::vector<std::string> words = {"51.5", "-0.12", "40.5S", ""};
    const Positions p = decode_decimal_entries(words);
    EXPECT_EQ(p.lat1, 51.5F);
    EXPECT_EQ(p.lon1, -0.12F);
    EXPECT_EQ(p.lat2, 40.5F);  // letters mean nothing in decimal entries
    EXPECT_EQ(p.lon2, 0.0F);
}

// The doubles keep what the Reals cannot: a 6-decimal latitude near 89 degrees is a Real
// only to about a metre.
TEST(CoordinateEntry, EnteredPositionsAreKeptInDoublePrecision) {
    const std::vector<std::string> decimal = {"-89.035979", "-30.396955", "-38.732172",
                                              "143.729081"};
    const Positions d = decode_decimal_entries(decimal);
    ASSERT_TRUE(d.entered.has_value());
    EXPECT_EQ(d.entered->lat1, -89.035979);
    EXPECT_EQ(d.entered->lon1, -30.396955);
    EXPECT_EQ(d.entered->lat2, -38.732172);
    EXPECT_EQ(d.entered->lon2, 143.729081);
    EXPECT_EQ(d.lat1, -89.035979F);
    EXPECT_NE(static_cast<double>(d.lat1), d.entered->lat1);

    // Mode "M": each value in double, negated by its letter, then summed as degrees.
    const Positions m = decode_dms_entries(dms_words({{"40", "30", "0.1", "S"},
                                                      {"74", "0.3", "0", "W"},
                                                      {"51", "30", "0", "n"},
                                                      {"0", "7", "3.7", "E"}}));
    ASSERT_TRUE(m.entered.has_value());
    EXPECT_EQ(m.entered->lat1, (-30.0 / 60 + -40.0) + -0.1 / 3600);
    EXPECT_EQ(m.entered->lon1, (-0.3 / 60 + -74.0) + 0.0);
    EXPECT_EQ(m.entered->lat2, 51.5);
    EXPECT_EQ(m.entered->lon2, (7.0 / 60 + 0.0) + 3.7 / 3600);
    // The Real is still summed from the values' Reals.
    EXPECT_EQ(m.lat1, store_real((-30.0 / 60 + -40.0) + static_cast<double>(-0.1F) / 3600));
}

TEST(CoordinateEntry, ValueTooLargeForARealIsOverflow) {
    const std::vector<std::string> words = {"1", "1E39", "1", "1"};
    try {
        (void)decode_decimal_entries(words);
        ADD_FAILURE() << "no failure";
    } catch (const RunError& error) {
        EXPECT_EQ(error.code(), OVERFLOW_ERROR);
    }
}

}  // namespace
}  // namespace qeltra
