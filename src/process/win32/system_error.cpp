// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a Win32 or Winsock error code, from the system, in English.
#include "process/system_error.h"

#include <windows.h>

#include <array>

namespace qeltra::process {

std::string system_error_text(int error) {
    std::array<char, 512> text{};
    const DWORD size =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                         text.data(), static_cast<DWORD>(text.size()), nullptr);
    std::string shown(text.data(), size);
    while (!shown.empty() && (shown.back() == '\r' || shown.back() == '\n' || shown.back() == ' ' ||
                              shown.back() == '.')) {
        shown.pop_back();
    }
    return shown.empty() ? "error " + std::to_string(error) : shown;
}

}  // namespace qeltra::process
