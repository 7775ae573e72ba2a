// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/working_directory.h"

namespace qeltra {

// The name is in the ANSI code page, as the command line that brought it.
bool enter_directory(const std::string& directory) {
    return ::SetCurrentDirectoryA(directory.c_str()) != 0;
}

}  // namespace qeltra
