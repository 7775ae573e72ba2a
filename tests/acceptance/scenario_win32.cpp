// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory and the names of its files on Windows.
#include <windows.h>

#include <algorithm>
#include <string>

#include "scenario.h"

namespace qeltra::test {

// Makes a directory named from the process id and a counter shared by all objects, trying further
// numbers while the name is taken, and converts file names to ANSI bytes.
WorkingDirectory::WorkingDirectory() {
    static int count = 0;
    const auto temporary = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = temporary / ("qeltra-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(count++));
        if (std::filesystem::create_directory(path_)) {
            return;
        }
    }
}

std::string file_name_of(const std::filesystem::path& file) {
    const std::wstring name = file.filename().wstring();
    // The first call only measures. The length is passed explicitly, so no terminating null is
    // counted.
    const int size = ::WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                           nullptr, 0, nullptr, nullptr);
    // A size of 0, as for an empty name, gives an empty string.
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), bytes.data(), size,
                          nullptr, nullptr);
    return bytes;
}

}  // namespace qeltra::test
