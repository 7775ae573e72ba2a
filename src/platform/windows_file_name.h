// SPDX-License-Identifier: GPL-3.0-or-later
// Which names Windows takes as plain files of the working directory.
#pragma once

#include <string_view>

namespace qeltra {

// False for a name Windows would take as something else or refuse: a device (CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9, with any extension and in any case: NUL.OUT is the null
// device), a drive or a stream (any `:`, so C:.OUT is no file here), a path (`/`, `\`), a
// control character, one of `< > " | ? *`, or a last character Windows drops (a dot or a
// blank). Also false for an empty name.
bool is_plain_windows_file_name(std::string_view name);

}  // namespace qeltra
