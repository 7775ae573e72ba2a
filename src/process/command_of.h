// SPDX-License-Identifier: GPL-3.0-or-later
// The Command that runs `program` with `arguments`, written once for every system: on POSIX
// its argv (the program's own name first, as a shell gives it); on Windows its command line,
// the program's path quoted and the arguments after it with a blank between each two, as the
// program reads its line whole.
#pragma once

#include <string>
#include <vector>

#include "process/process.h"

namespace qeltra::process {

inline Command command_of(const std::string& program, const std::vector<std::string>& arguments) {
    Command command;
    command.program = program;
#ifdef _WIN32
    command.command_line = "\"" + program + "\"";
    for (const std::string& argument : arguments) {
        command.command_line += " " + argument;
    }
#else
    command.arguments = {program.substr(program.rfind('/') + 1)};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
#endif
    return command;
}

}  // namespace qeltra::process
