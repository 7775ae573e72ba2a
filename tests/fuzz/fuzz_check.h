// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a fuzz target reports a broken property: a message and abort(), which libFuzzer
// records as a crash and saves the input for.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace qeltra::fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* what,
                              std::string_view detail) {
    std::fprintf(stderr, "%s:%d: property broken: %s [%.*s]\n", file, line, what,
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// Bytes as the arguments of a process named "qeltra": split at NUL, which no argument holds.
inline std::vector<std::string> process_arguments(std::string_view bytes) {
    std::vector<std::string> arguments{"qeltra"};
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string_view::npos;
         start = end + 1) {
        arguments.emplace_back(bytes.substr(start, end - start));
    }
    arguments.emplace_back(bytes.substr(start));
    return arguments;
}

}  // namespace qeltra::fuzz

// Checks a property of the code under test; `detail` is shown with the failure (bytes as they
// are, so a terminal may show them oddly).
#define FUZZ_CHECK(condition, detail)                                     \
    do {                                                                  \
        if (!(condition)) {                                               \
            ::qeltra::fuzz::fail(__FILE__, __LINE__, #condition, detail); \
        }                                                                 \
    } while (false)
