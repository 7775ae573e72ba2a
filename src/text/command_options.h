// SPDX-License-Identifier: GPL-3.0-or-later
// The options of a command line as qeltra-host and the gateway take them: an option with a value
// is "--name VALUE" or "--name=VALUE". Which names there are, which take a value, and what a
// value may be is each program's own.
#pragma once

#include <optional>
#include <string_view>

namespace qeltra {

// One argument read as an option.
struct OptionArgument {
    std::string_view name;                  // all of the argument before its first '='
    std::optional<std::string_view> value;  // what follows that '=', when it has one
};

constexpr OptionArgument option_argument(std::string_view argument) {
    const auto equals = argument.find('=');
    if (equals == std::string_view::npos) {
        return {argument, std::nullopt};
    }
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// The value of `option`, which is argv[index]: what follows its '=', else the next argument,
// which `index` then moves to; nothing when it has no '=' and is the last argument.
constexpr std::optional<std::string_view> option_value(const OptionArgument& option, int argc,
                                                       const char* const* argv, int& index) {
    if (option.value) {
        return option.value;
    }
    if (index + 1 < argc) {
        return argv[++index];
    }
    return std::nullopt;
}

}  // namespace qeltra
