// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_syntax/settings_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qeltra::settings_syntax {
namespace {

// Each line of a text as "number kind name|value", kind n (nothing), s (setting) or x (no "=").
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> shown;
    SettingsLines lines(text);
    // The call to next both fills the line and ends the loop, so an empty text gives no entries at
    // all.
    for (SettingsLine line; lines.next(line);) {
        // Any kind other than the first two shows as x.
        const char kind = line.kind == LineKind::nothing   ? 'n'
                          : line.kind == LineKind::setting ? 's'
                                                           : 'x';
        // Name and value are printed for every kind, so the expected "1 n |" also checks that both
        // are empty on a line that sets nothing.
        shown.push_back(std::to_string(line.number) + " " + kind + " " + std::string(line.name) +
                        "|" + std::string(line.value));
    }
    return shown;
}

TEST(SettingsLines, CommentsBlanksAndLineEnds) {
    struct Case {
        const char* what;
        std::string_view text;
        std::vector<std::string> lines;
    };
    // A # starts a comment only at the start of a line or after a blank or tab: "x =#y" has the
    // value "#y", while "b = # none" has an empty one. The comment goes before the equals sign is
    // looked for, so "dir # = /x" is of kind x. In the last case the literal is split before "b",
    // because b is a hex digit and would otherwise be read as part of the \xBF escape.
    const Case cases[] = {
        {"empty", "", {}},
        {"LF, CR LF and a last line without an end",
         "a = 1\nb = 2\r\nc=3",
         {"1 s a|1", "2 s b|2", "3 s c|3"}},
        {"a comment after a blank or a tab",
         "grid-verbs = yes   # the grid verbs\nhome = JO65FR\t#mine\r\n",
         {"1 s grid-verbs|yes", "2 s home|JO65FR"}},
        {"a # inside a word is no comment", "user = a#b\nx =#y\n", {"1 s user|a#b", "2 s x|#y"}},
        {"comment lines, indented or not, and blank lines",
         "# a = 1\n   # b = 2\n\n \t\r\n#\n",
         {"1 n |", "2 n |", "3 n |", "4 n |", "5 n |"}},
        {"no equals sign, also before a comment",
         "precise-bearings yes\ndir # = /x\n",
         {"1 x |", "2 x |"}},
        {"an empty value", "a =\nb = # none\n", {"1 s a|", "2 s b|"}},
        {"a byte-order mark before the first line",
         "\xEF\xBB\xBFgrid-verbs = yes\r\nhome = FN42\r\n",
         {"1 s grid-verbs|yes", "2 s home|FN42"}},
        {"a byte-order mark anywhere else is text",
         "a = 1\n\xEF\xBB\xBF"
         "b = 2\n",
         {"1 s a|1",
          "2 s \xEF\xBB\xBF"
          "b|2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines_of(c.text), c.lines) << c.what;
    }
}

TEST(SettingsLines, TheLineTextKeepsEverythingButItsEnd) {
    // The first line ends with CR LF and the last with nothing, so both bytes of the line end must
    // be gone from the text while the indent and the comment stay.
    SettingsLines lines("  name = value  # note\r\nnext");
    SettingsLine line;
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(line.text, "  name = value  # note");
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(line.text, "next");
    // A last line without an end is delivered once, and then there is nothing more.
    EXPECT_FALSE(lines.next(line));
}

}  // namespace
}  // namespace qeltra::settings_syntax
