// SPDX-License-Identifier: GPL-3.0-or-later
// Which file a path names, as the system tells one file from another: taken when the gateway
// starts and again later, it shows that a program file was replaced since (an upgrade puts a
// new file in the old one's place). POSIX only: on Windows a running program's file cannot be
// replaced, and none is known.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qeltra::gateway {

// A file's device and inode, with its size and last change, so that a file written over in
// place is told apart too.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_seconds = 0;
    std::int64_t modified_nanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` names, its links followed; none when there is no such file,
// and on Windows.
std::optional<FileIdentity> file_identity(const std::string& path);

// The running gateway's own program: the path it was started from and the identity of the
// file it runs, which is that path's file unless that has been replaced. None on Windows, and
// where the system does not tell.
struct RunningProgram {
    std::string path;
    FileIdentity identity;
};
std::optional<RunningProgram> running_program();

}  // namespace qeltra::gateway
