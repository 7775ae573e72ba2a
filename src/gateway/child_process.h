// One run of qeltra as a separate process: no shell, nothing to read, an empty environment,
// a given current directory and a time limit.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace qeltra::gateway {

// What the gateway keeps of a run's console output for the log.
inline constexpr std::size_t MAX_CONSOLE = 512;

struct ChildOutcome {
    bool in_time = true;       // false: stopped at the time limit
    bool exited_zero = false;  // ended by itself with exit status 0
    std::string ending;        // for the log: how it ended, or why it could not start
    std::string console;       // the first MAX_CONSOLE bytes it wrote to its output and error
};

// Runs `program` with the arguments `args` (the program name not among them) in `directory`.
// On Windows the command line is the quoted program path and the arguments as they are, one
// blank between them, for a program that reads its raw command line.
ChildOutcome run_child(const std::string& program, const std::string& directory,
                       const std::vector<std::string>& args, std::chrono::seconds limit);

}  // namespace qeltra::gateway
