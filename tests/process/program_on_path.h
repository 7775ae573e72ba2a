// SPDX-License-Identifier: GPL-3.0-or-later
// The programs a test starts by name (the reference tools, an emulator) or by their path from the
// build: found on PATH as a shell finds a command, and started through the process module with
// no shell between.
#pragma once

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "process/process.h"

namespace qeltra::test {

// The full path of the program `name` in the first folder on PATH that holds it, or nullopt.
// On Windows the folders are split by ';' and NAME.exe is tried before NAME; on POSIX they are
// split by ':', the file must be one this user may run, and a name with a slash is a path
// already, found when it names a program. An empty folder is the current one.
inline std::optional<std::string> find_on_path(const std::string& name) {
#ifdef _WIN32
    constexpr char SEPARATOR = ';';
    const std::string slash = "\\";
    const std::vector<std::string> candidates = {name + ".exe", name};
    const auto runnable = [](const std::string& file) {
        std::error_code ignored;
        return std::filesystem::is_regular_file(file, ignored);
    };
#else
    constexpr char SEPARATOR = ':';
    const std::string slash = "/";
    const std::vector<std::string> candidates = {name};
    const auto runnable = [](const std::string& file) {
        std::error_code ignored;
        return std::filesystem::is_regular_file(file, ignored) && ::access(file.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) {
        return runnable(name) ? std::optional(name) : std::nullopt;
    }
#endif
    const char* search = std::getenv("PATH");
    if (search == nullptr || name.empty()) {
        return std::nullopt;
    }
    std::istringstream folders(search);
    for (std::string folder; std::getline(folders, folder, SEPARATOR);) {
        for (const std::string& candidate : candidates) {
            const std::string file = (folder.empty() ? "." : folder) + slash + candidate;
            if (runnable(file)) {
                return file;
            }
        }
    }
    return std::nullopt;
}

// Why a comparison with the reference program `name` (Debian package `package`) is skipped
// when find_on_path finds none. A Windows build, under wine, sees the Windows PATH only, and
// the Debian tools are Linux programs it cannot start: the native builds compare.
inline std::string missing_reference_program(const std::string& name, const std::string& package) {
#ifdef _WIN32
    return "no " + name + ".exe on PATH: the Linux " + name + " (Debian package " + package +
           ") is no program a Windows build can start, so the native builds make this comparison";
#else
    return name + " (Debian package " + package + ") is not installed";
#endif
}

// The words that start `program` with `arguments` under `emulator`, the words of a cross
// build's emulator (qemu-user) or none.
inline std::vector<std::string> emulated_words(const std::string& emulator,
                                               const std::string& program,
                                               const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    std::istringstream emulator_words(emulator);
    for (std::string word; emulator_words >> word;) {
        words.push_back(word);
    }
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

// A command that starts the program at `program` with `words`, its own name first.
inline process::Command command_of(const std::string& program,
                                   const std::vector<std::string>& words) {
    process::Command command;
    command.program = program;
    command.arguments = words;
    return command;
}

// Runs the program at `program` with `words` and the file `input` (none when empty) as its
// standard input. Its standard output is captured; its standard error is the test's own, where
// why it could not be run is written too.
inline process::Result run_tool(const std::string& program, const std::vector<std::string>& words,
                                const std::string& input = {}) {
    process::Command command = command_of(program, words);
    command.input = input;
    command.output = process::Output::captured;
    command.error = process::Output::inherited;
    process::Result result = process::run(command);
    if (!result.failure.empty()) {
        std::cerr << result.failure << "\n";
    }
    return result;
}

}  // namespace qeltra::test
