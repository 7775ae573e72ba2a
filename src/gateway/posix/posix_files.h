// SPDX-License-Identifier: GPL-3.0-or-later
// What the POSIX halves share about files: a descriptor that closes itself, and the two tests
// the trust and lock halves make of what they find.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

namespace qeltra::gateway::posix {

// A file descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const { return fd_; }

  private:
    int fd_;
};

// Whether `status` is that of a directory of this process's user that nobody else may use: the
// lock folder must be one.
inline bool is_private_folder(const struct stat& status) {
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

inline bool same_file(const struct stat& one, int fd) {
    struct stat other {};
    return ::fstat(fd, &other) == 0 && other.st_dev == one.st_dev && other.st_ino == one.st_ino;
}

}  // namespace qeltra::gateway::posix
