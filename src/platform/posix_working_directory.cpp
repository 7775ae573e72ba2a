// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include "platform/working_directory.h"

namespace qeltra {

// Changes the directory for the whole process, threads included; false leaves it unchanged.
bool enter_directory(const std::string& directory) {
    return ::chdir(directory.c_str()) == 0;
}

}  // namespace qeltra
