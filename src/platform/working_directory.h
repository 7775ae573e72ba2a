// SPDX-License-Identifier: GPL-3.0-or-later
// The program's working directory, where it finds and makes every file it names.
#pragma once

#include <string>

namespace qeltra {

// Makes `directory` the working directory; false when it cannot be entered (none there, no
// directory, no right to it).
bool enter_directory(const std::string& directory);

}  // namespace qeltra
