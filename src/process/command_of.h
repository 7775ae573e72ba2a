// SPDX-License-Identifier: GPL-3.0-or-later
// The Command that runs `program` with `arguments`: its words are the program's own name (what
// follows its last '/', as a shell gives it) and then the arguments.
#pragma once

#include <string>
#include <vector>

#include "process/process.h"

namespace qeltra::process {

inline Command command_of(const std::string& program, const std::vector<std::string>& arguments) {
    Command command;
    command.program = program;
    command.arguments = {program.substr(program.rfind('/') + 1)};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    return command;
}

}  // namespace qeltra::process
