// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace qeltra {
namespace {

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
