// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/characters.h"

namespace qeltra {
namespace {

using namespace std::string_view_literals;

// Checks that a text is cut into words at its separators, first with the default set and then with
// one given by the caller. Runs of separators, and those at either end, never produce an empty
// word.
TEST(Words, BlanksTabsAndNulBytesSeparateWords) {
    struct Case {
        const char* what;
        std::string_view text;
        std::vector<std::string> words;
    };
    // The literal with two NUL bytes is split before "21.5" because \0 followed by 21 would be
    // read as the single octal escape \021.
    const Case cases[] = {
        {"empty", "", {}},
        {"separators only", " \t\0 \t"sv, {}},
        {"one word", "BR", {"BR"}},
        {"leading and trailing blanks", "  BR L  ", {"BR", "L"}},
        {"blanks, tabs and NUL bytes, several together",
         "BR\tL \t 42\0\0"
         "21.5"sv,
         {"BR", "L", "42", "21.5"}},
        {"a carriage return and a line feed are part of a word", "BR\r\nY\r", {"BR\r\nY\r"}},
        {"8-bit bytes are part of a word", "\xE9t\xE9 \xFF", {"\xE9t\xE9", "\xFF"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_words(c.text), c.words) << c.what;
    }
}

TEST(Words, SeparatorsOfTheCallersOwn) {
    // Replaces the default separators instead of adding to them, so blanks and tabs have to be
    // included here.
    const auto comma_or_blank = [](char c) { return c == ',' || is_blank(c); };
    EXPECT_EQ(split_words(",10.0.0.1, 10.1.0.0/16,,\t::1 ,", comma_or_blank),
              (std::vector<std::string>{"10.0.0.1", "10.1.0.0/16", "::1"}));
    EXPECT_EQ(split_words(", ,\t", comma_or_blank), std::vector<std::string>{});
    // A NUL byte separates nothing here.
    EXPECT_EQ(split_words("a\0b,c"sv, comma_or_blank),
              (std::vector<std::string>{std::string("a\0b"sv), "c"}));
}

}  // namespace
}  // namespace qeltra
