// SPDX-License-Identifier: GPL-3.0-or-later
// The request line a host hands to qeltra, @KEY [CALLER] *VERB word word ..., and the names of
// the files a run of one key answers in. The programs that start qeltra build the line here and
// qeltra names its files here, so that a host looks for the reply where the run writes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qeltra::request_line {

// The arguments of one request: "@KEY", "[CALLER]", "*VERB" and the words after the verb, each
// as it stands. `words` holds the verb first; without one the verb is empty ("*").
inline std::vector<std::string> request_arguments(std::string_view key, std::string_view caller,
                                                  const std::vector<std::string>& words) {
    std::vector<std::string> arguments;
    arguments.reserve(words.size() + 3);
    arguments.push_back("@" + std::string(key));
    arguments.push_back("[" + std::string(caller) + "]");
    arguments.push_back("*" + (words.empty() ? std::string() : words.front()));
    if (!words.empty()) {
        arguments.insert(arguments.end(), words.begin() + 1, words.end());
    }
    return arguments;
}

// The same arguments as one line, one blank between them, for a program that reads its raw
// command line (Windows).
inline std::string request_text(std::string_view key, std::string_view caller,
                                const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& argument : request_arguments(key, caller, words)) {
        if (!line.empty()) {
            line += ' ';
        }
        line += argument;
    }
    return line;
}

// The reply of a run for the key as qeltra reads it (upper case, LO when none is given): KEY.OUT.
inline std::string reply_file_name(std::string_view key) {
    return std::string(key) + ".OUT";
}

// The entries a station has made so far, kept between its runs: KEY.ASK.
inline std::string session_file_name(std::string_view key) {
    return std::string(key) + ".ASK";
}

}  // namespace qeltra::request_line
