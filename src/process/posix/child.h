// SPDX-License-Identifier: GPL-3.0-or-later
// The child of a run from vfork to execve: what it is to do, prepared by the caller, and the
// report it leaves when it cannot become the program.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <array>
#include <optional>
#include <string>

namespace qeltra::process::posix {

// Everything the child does, prepared by the parent.
struct ChildPlan {
    const char* program = nullptr;
    char* const* argv = nullptr;
    char* const* environment = nullptr;
    const char* directory = nullptr;  // nullptr: stay
    int input = -1;
    int output = -1;  // -1: inherited
    int error = -1;
    bool output_with_error = false;
    bool own_group = true;
    bool limit_files = false;
    rlim_t file_size_limit = RLIM_INFINITY;
    int report = -1;
    int highest_descriptor = 0;  // for closing the others when close_range is missing
    pid_t parent = -1;           // the caller, whose death ends the program
};

// What the child writes to its report pipe when it cannot become the program: the step that
// failed and errno. The pipe closes without it once the program runs.
using Report = std::array<int, 2>;

// Starts the child, which becomes the program of `plan` or reports why not. The caller is
// suspended until then; every signal stays blocked in between, in the caller and in the child.
// The child's pid, or -1 with errno set.
pid_t start_child(const ChildPlan& plan);

// What the bytes read from the report pipe say went wrong ("cannot run PROGRAM: reason"), or
// nothing when they are no whole report.
std::optional<std::string> reported_failure(const std::string& report, const std::string& program,
                                            const std::string& directory);

}  // namespace qeltra::process::posix
