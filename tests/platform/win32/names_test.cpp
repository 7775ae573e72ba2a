// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/win32/rules.h"

namespace qeltra {
namespace {

// The device check covers the part before the first dot, in either case: LPT9.OUT.tmp1-0 is
// refused for its LPT9, while COM10.OUT passes because COM10 is no device name.
TEST(WindowsFileName, RefusesDevicesDrivesPathsAndWhatWindowsChanges) {
    const struct {
        // Some names are split into two literals because a hex escape takes in every hex digit
        // after it: unsplit, the B of B.OUT would become part of \x01.
        std::string name;
        bool plain;
    } cases[] = {
        {"7.OUT", true},
        {"LO.ASK", true},
        {"..OUT", true},
        {"A..OUT", true},
        {"\xE9\xFFZ.ASK", true},
        {"7.ASK.tmp12-0", true},
        {"CONX.OUT", true},  // only the device names themselves
        {"COM0.OUT", true},
        {"COM10.OUT", true},
        {"NULL.OUT", true},
        {"XNUL.OUT", true},
        {"NUL.OUT", false},
        {"nul.out", false},
        {"NUL", false},
        {"NUL .OUT", false},  // blanks before the dot are dropped
        {"CON.ASK", false},
        {"PRN.OUT", false},
        {"AUX.OUT", false},
        {"COM1.OUT", false},
        {"com9.ASK", false},
        {"LPT1.OUT", false},
        {"LPT9.OUT.tmp1-0", false},
        {"C:.OUT", false},
        {"A:B.OUT", false},
        {"A/B.OUT", false},
        {"A\\B.OUT", false},
        {"A<B.OUT", false},
        {"A>B.OUT", false},
        {"A\"B.OUT", false},
        {"A|B.OUT", false},
        {"A?B.OUT", false},
        {"A*B.OUT", false},
        {"A\tB.OUT", false},
        {"A\x01"
         "B.OUT",
         false},
        {"A\x1F"
         "B.OUT",
         false},
        {"A\x7F"
         "B.OUT",
         true},
        {"7.OUT.", false},
        {"7.OUT ", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The quotes in the message make an empty name or a blank at the end visible when a row
        // fails.
        EXPECT_EQ(is_plain_windows_file_name(c.name), c.plain) << '"' << c.name << '"';
    }
}

// An unquoted name ends at the first blank or tab, a quoted one at its closing quote, even with @7
// right behind it. A quote that is never closed takes in the whole line, so nothing is left.
// Blanks before the text go, those at its end stay.
TEST(CommandLine, SkipsTheProgramNameAndKeepsTheRestExactly) {
    const struct {
        std::string_view raw;
        std::string_view text;
    } cases[] = {
        {"qeltra @7 [U] *I", "@7 [U] *I"},
        {"C:\\BPQ\\qeltra.exe   \t @7 [U] *I", "@7 [U] *I"},
        {"\"C:\\Program Files\\qeltra.exe\" @7 [U] *I", "@7 [U] *I"},
        {"\"C:\\Program Files\\qeltra.exe\"@7 [U] *I", "@7 [U] *I"},
        {"qeltra.exe\t@7 [U] *I", "@7 [U] *I"},
        // Runs of blanks, tabs, quotes and backslashes after the name are the host's own.
        {"qeltra @7  [A\"B \t C\\\"D]   *Q  x ", "@7  [A\"B \t C\\\"D]   *Q  x "},
        {"qeltra", ""},
        {"qeltra   ", ""},
        {"\"qeltra", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_after_program_name(c.raw), c.text) << c.raw;
    }
}

}  // namespace
}  // namespace qeltra
