// SPDX-License-Identifier: GPL-3.0-or-later
// What the gateway looks at before it serves anyone, so that a mistake in its settings shows
// at start (in the log, or with --check) rather than as an apology to every user.
#pragma once

#include <string>
#include <vector>

#include "gateway/qeltra_run.h"

namespace qeltra::gateway {

struct StartProblem {
    bool fatal = false;  // no request could be answered: --check fails
    std::string text;
};

// A missing or unusable working directory or program (fatal), a missing help file (only a
// warning: BR H then answers without it).
std::vector<StartProblem> start_problems(const RunSettings& settings);

}  // namespace qeltra::gateway
