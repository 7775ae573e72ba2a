// SPDX-License-Identifier: GPL-3.0-or-later
// What the Win32 halves share: text between the gateway's strings and the Win32 API, and the
// folder the gateway was started from. The halves include Windows Sockets rather than
// windows.h itself: winsock2.h brings in windows.h after itself, and one that came first would
// bring in the older sockets header instead.
#pragma once

#include <winsock2.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace qeltra::gateway::win32 {

// The gateway's strings are in the system's ANSI code page, the one its command line and
// qeltra's arrive in, so that a path or a user's word reaches Windows as a program started by
// the system would see it.
inline std::wstring wide_text(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)),
        L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

inline std::string ansi_text(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::string narrow(static_cast<std::size_t>(::WideCharToMultiByte(
                           CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
                       '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(),
                          static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

// Long enough for any path Windows takes (32767 characters and the end).
inline constexpr DWORD LONGEST_PATH = 32768;

// The folder holding qeltra-gateway.exe, without a separator at the end; "." when Windows
// does not say.
inline std::string gateway_folder() {
    std::vector<wchar_t> path(LONGEST_PATH);
    const DWORD size = ::GetModuleFileNameW(nullptr, path.data(), LONGEST_PATH);
    const std::wstring self(path.data(), size < LONGEST_PATH ? size : 0);
    const auto folder_end = self.find_last_of(L"\\/");
    return folder_end == std::wstring::npos ? std::string(".")
                                            : ansi_text(self.substr(0, folder_end));
}

}  // namespace qeltra::gateway::win32
