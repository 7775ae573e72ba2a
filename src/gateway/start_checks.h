// SPDX-License-Identifier: GPL-3.0-or-later
// What the gateway looks at before it serves anyone, so that a mistake in its settings shows
// at start (in the log, or with --check) rather than as an apology to every user; and the
// check of the working directory every session makes, the same one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gateway/qeltra_run.h"

namespace qeltra::gateway {

struct StartProblem {
    bool fatal = false;    // no request could be answered
    bool warning = false;  // nothing fails for it: --check is ready all the same
    std::string text;
};

// The working directory as a session (or a --once or --fbb run) finds it at its start: refused
// when it is missing, no directory, or one another local user could change (system.h). The
// message for the log, or nothing; `resolved` is then the path the session works in.
std::optional<std::string> check_session_directory(const std::string& directory,
                                                   std::string& resolved);

// A working directory a session would refuse, or a program that cannot run (fatal); a line of
// QELTRA.CFG that qeltra does not use (qeltra's own check, PROGRAM --check-settings: runs
// answer without the setting); a missing help file (only a warning: BR H then answers
// without it).
std::vector<StartProblem> start_problems(const RunSettings& settings);

}  // namespace qeltra::gateway
