// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory through POSIX calls.
#pragma once

#include "platform/file_system.h"

namespace qeltra {

// Hands out files of the working directory as owned pointers and keeps no data members, so calls
// share nothing through the object.
class PosixFileSystem final : public FileSystem {
  public:
    std::unique_ptr<OutputFile> create(const std::string& name) override;
    // A file already holding `bound` bytes or more is normally renamed to `previous` and begun
    // afresh.
    std::unique_ptr<OutputFile> append(const std::string& name, const std::string& previous,
                                       std::uint64_t bound) override;
    TemporaryFile create_temporary(const std::string& prefix) override;
    std::unique_ptr<InputFile> open_read(const std::string& name, SpecialFile special) override;
    void remove(const std::string& name) override;
    void rename(const std::string& from, const std::string& to) override;
};

}  // namespace qeltra
