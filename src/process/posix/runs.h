// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of this process in progress, and, in a process that contains its runs' descendants,
// the ending of what each run left behind as it ends.
#pragma once

#include <sys/types.h>

#include "process/posix/child.h"

namespace qeltra::process::posix {

// Without a process descriptor to wait on, how often the end of a child is looked for.
constexpr int EXIT_CHECK_MS = 5;

// Starts the child of `plan` as start_child does, and lists it among the runs in progress.
pid_t start_run(const ChildPlan& plan);

// After the run `ended` has been collected: it is in progress no more, and in a process that
// contains its runs' descendants, what they left is ended. It never throws, as it runs in a
// destructor too: a process short of memory leaves what it could not look for to the next run's
// end.
void retire(pid_t ended) noexcept;

}  // namespace qeltra::process::posix
