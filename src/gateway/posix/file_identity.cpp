// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of file_identity.h: stat(2), and Linux's /proc/self/exe for the running
// program, which names the file the process runs even after its path names another.
#include "gateway/system/file_identity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace qeltra::gateway {

namespace {

std::optional<FileIdentity> identity_of(const char* path) {
    struct stat status {};
    if (::stat(path, &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::int64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
        static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::string& path) {
    return identity_of(path.c_str());
}

std::optional<RunningProgram> running_program() {
    constexpr const char* SELF = "/proc/self/exe";
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink(SELF, error);
    const auto identity = identity_of(SELF);
    if (error || !identity) {
        return std::nullopt;
    }
    return RunningProgram{path.string(), *identity};
}

}  // namespace qeltra::gateway
