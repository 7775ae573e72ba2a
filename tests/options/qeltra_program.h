// SPDX-License-Identifier: GPL-3.0-or-later
// The built qeltra run with its arguments, under the emulator of a cross build where there is
// one (qemu-user), found on PATH, as the process module does no search of its own. What it
// prints comes back with LF line ends: a Windows program writes text with CR LF.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "process/program_on_path.h"

namespace qeltra::test {

// In `directory` where one is given, else in the test's own.
inline process::Result run_qeltra(const std::vector<std::string>& arguments,
                                  const std::filesystem::path& directory = {}) {
    const std::vector<std::string> words =
        emulated_words(QELTRA_EMULATOR, QELTRA_PROGRAM, arguments);
    process::Command command =
        command_of(find_on_path(words.front()).value_or(words.front()), words);
    command.output = process::Output::captured;
    command.error = process::Output::inherited;
    command.directory = directory.string();
    process::Result result = process::run(command);
#ifdef _WIN32
    std::erase(result.output, '\r');
#endif
    return result;
}

}  // namespace qeltra::test
