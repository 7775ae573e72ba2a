// SPDX-License-Identifier: GPL-3.0-or-later
// Text between the gateway's strings and the Win32 API. The gateway's strings are in the
// system's ANSI code page, the one its command line and qeltra's arrive in, so a path or a
// user's word reaches Windows as a program started by the system would see it.
#pragma once

#include <string>
#include <string_view>

namespace qeltra::gateway {

std::wstring wide_text(std::string_view text);
std::string ansi_text(std::wstring_view text);

}  // namespace qeltra::gateway
