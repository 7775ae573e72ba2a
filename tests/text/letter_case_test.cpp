// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/letter_case.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qeltra {
namespace {

using namespace std::literals;

// Only a to z change; the bytes 0x20 apart from them that are no letters ("@" and "`", "[" and
// "{"), and 8-bit letters such as e acute, stay as they are.
TEST(LetterCase, OnlyTheLettersAToZTurnUpperCase) {
    constexpr std::string_view LOWER = "abcdefghijklmnopqrstuvwxyz";
    constexpr std::string_view UPPER = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int byte = 0; byte <= 255; ++byte) {
        const char c = static_cast<char>(byte);
        const auto at = LOWER.find(c);
        EXPECT_EQ(upper_case_of(c), at == std::string_view::npos ? c : UPPER[at])
            << "byte " << byte;
    }
    std::string text = "jo65fr \xE9t\xE9 [x]{y}`z`@\0end"s;
    upper_case_letters(text);
    EXPECT_EQ(text, "JO65FR \xE9T\xE9 [X]{Y}`Z`@\0END"s);
}

TEST(LetterCase, EqualsIgnoringCase) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    const Case cases[] = {
        {"BR", "BR", true},
        {"br", "BR", true},
        {"Yes", "yes", true},
        {"Precise-Bearings", "precise-bearings", true},
        {"", "", true},
        {"BR", "B", false},
        {"B", "BR", false},
        {"", "Q", false},
        {"[", "{", false},
        {"@", "`", false},
        {"\xE9", "\xC9", false},
        {"BR\0"sv, "BR", false},
        {"BR\0"sv, "br\0"sv, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equals_ignoring_case(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
    }
}

}  // namespace
}  // namespace qeltra
