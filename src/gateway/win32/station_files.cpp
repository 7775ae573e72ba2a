// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/station_files.h"

#include <windows.h>

#include <array>

#include "gateway/win32/text.h"

namespace qeltra::gateway {

namespace {

// Other runs may read, replace and delete the files the gateway holds open.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

// An empty file and one that cannot be opened both give an empty string; only `found` tells them
// apart.
std::string read_reply_file(const std::string& path, std::size_t limit, bool& found) {
    const HANDLE file = ::CreateFileW(wide_text(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    found = file != INVALID_HANDLE_VALUE;
    std::string content;
    if (!found) {
        return content;
    }
    std::array<char, 4096> buffer{};
    DWORD got = 0;
    // A failed read ends the loop as the end of the file does, and what came before it is kept.
    while (content.size() < limit &&
           ::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != 0 &&
           got > 0) {
        content.append(buffer.data(), got);
    }
    ::CloseHandle(file);
    // The loop checks the limit only between blocks: with a limit of 5000, two full reads make
    // 8192 bytes, cut here to 5000.
    if (content.size() > limit) {
        content.resize(limit);
    }
    return content;
}

// A failed deletion, as of a file already gone, is not reported.
void remove_file(const std::string& path) {
    ::DeleteFileW(wide_text(path).c_str());
}

}  // namespace qeltra::gateway
