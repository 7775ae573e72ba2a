// SPDX-License-Identifier: GPL-3.0-or-later
// What the system says about an error number (errno on POSIX, a Win32 or Winsock error code on
// Windows), for a message that says why something could not be done.
#pragma once

#include <string>

namespace qeltra::process {

std::string system_error_text(int error);

}  // namespace qeltra::process
