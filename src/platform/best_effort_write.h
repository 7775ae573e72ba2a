// SPDX-License-Identifier: GPL-3.0-or-later
// Writing to a descriptor where a lost message must not stop the program: the console, and
// the usage and version texts of main.
#pragma once

#include <string_view>

namespace qeltra {

// Writes the bytes to the descriptor, in as many writes as it takes; stops silently at the
// first write that fails or writes nothing.
void best_effort_write(int fd, std::string_view bytes);

}  // namespace qeltra
