// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/command_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace qeltra {
namespace {

// Checks how a command-line argument is split into name and value, and how an option without its
// own value takes the next argument. The first test covers the split alone; the second feeds its
// result to option_value, which also reports through the index how far it has read.
TEST(CommandOptions, AnArgumentIsANameAndTheValueAfterItsFirstEqualsSign) {
    struct Case {
        std::string_view argument;
        std::string_view name;
        // No value and an empty value differ: "--dir" gives nullopt, "--dir=" gives "".
        std::optional<std::string_view> value;
    };
    const Case cases[] = {
        {"--dir", "--dir", std::nullopt},
        {"--dir=/var/lib/qeltra", "--dir", "/var/lib/qeltra"},
        {"--dir=", "--dir", ""},
        {"--trusted-nodes=a=b", "--trusted-nodes", "a=b"},
        {"=x", "", "x"},
        {"", "", std::nullopt},
        {"-", "-", std::nullopt},
    };
    for (const Case& c : cases) {
        const OptionArgument option = option_argument(c.argument);
        EXPECT_EQ(option.name, c.name) << c.argument;
        EXPECT_EQ(option.value, c.value) << c.argument;
    }
}

// The value is the option's own after "=", else the next argument, which is then taken.
TEST(CommandOptions, TheValueIsAfterTheEqualsSignOrTheNextArgument) {
    struct Case {
        const char* what;
        // Holds no null pointer at the end, unlike the argv of main, so the count passed along is
        // the only bound.
        std::vector<const char*> argv;
        int index;
        std::optional<std::string_view> value;
        int index_after;
    };
    // With "--key=7" the index stays at 1; with "--key" and then "7" it moves to 2, the argument
    // taken. An option in last place gives no value and leaves the index at 3.
    const Case cases[] = {
        {"after =", {"prog", "--key=7", "--dir"}, 1, "7", 1},
        {"an empty value after =, the next argument left", {"prog", "--key=", "x"}, 1, "", 1},
        {"the next argument", {"prog", "--key", "7", "--dir"}, 1, "7", 2},
        {"the next argument, even one like an option", {"prog", "--key", "--dir"}, 1, "--dir", 2},
        {"an empty next argument", {"prog", "--dir", "x", "--key", ""}, 3, "", 4},
        {"the last argument has none", {"prog", "--dir", "x", "--key"}, 3, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        const OptionArgument option = option_argument(c.argv[static_cast<std::size_t>(c.index)]);
        // A copy, since the call may advance it and the case itself is constant.
        int index = c.index;
        EXPECT_EQ(option_value(option, static_cast<int>(c.argv.size()), c.argv.data(), index),
                  c.value)
            << c.what;
        EXPECT_EQ(index, c.index_after) << c.what;
    }
}

}  // namespace
}  // namespace qeltra
