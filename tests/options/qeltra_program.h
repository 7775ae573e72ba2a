// The built qeltra run with its arguments, under the emulator of a cross build where there is
// one (qemu-user), found on PATH, as the process module does no search of its own. What it
// prints comes back with LF line ends: a Windows program writes text with CR LF.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "process/program_on_path.h"

namespace qeltra::test {

inline process::Result run_qeltra(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    std::istringstream emulator(QELTRA_EMULATOR);
    for (std::string word; emulator >> word;) {
        words.push_back(word);
    }
    words.emplace_back(QELTRA_PROGRAM);
    words.insert(words.end(), arguments.begin(), arguments.end());
    process::Result result = run_tool(find_on_path(words.front()).value_or(words.front()), words);
#ifdef _WIN32
    std::erase(result.output, '\r');
#endif
    return result;
}

}  // namespace qeltra::test
