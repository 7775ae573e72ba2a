// SPDX-License-Identifier: GPL-3.0-or-later
// The whole run of one request, from the command text to the exit status.
#pragma once

#include <string_view>

#include "run/run.h"

namespace qeltra {

// Remembers the cursor, reads the command text, removes the old reply, dispatches the verb and
// ends the run, all under the error trap. Returns the exit status: 0, or 1 after a failure.
int run_request(Run& run, std::string_view command_text);

}  // namespace qeltra
