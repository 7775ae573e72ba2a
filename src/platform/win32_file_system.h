// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory through the Win32 API: every file binary, every name checked first.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace qeltra {

class Win32FileSystem final : public FileSystem {
  public:
    Win32FileSystem();
    std::unique_ptr<OutputFile> create(const std::string& name) override;
    std::unique_ptr<OutputFile> append(const std::string& name, const std::string& previous,
                                       std::uint64_t bound) override;
    TemporaryFile create_temporary(const std::string& prefix) override;
    std::unique_ptr<InputFile> open_read(const std::string& name, SpecialFile special) override;
    std::unique_ptr<InputFile> open_read_path(const std::string& path) override;
    void remove(const std::string& name) override;
    void rename(const std::string& from, const std::string& to) override;

  private:
    // The full path of a file of the working directory, in the form that lifts the 260
    // character limit; throws 64 for a name that is not a plain Windows file name.
    [[nodiscard]] std::wstring path_of(const std::string& name) const;
    // Opens the file of a full or relative path for reading; nullptr when there is none.
    static std::unique_ptr<InputFile> open_read_at(const std::wstring& path, SpecialFile special);

    std::wstring directory_;  // "\\?\" and the working directory, ending with a backslash
    int removals_ = 0;        // numbers the names files are deleted under
};

}  // namespace qeltra
