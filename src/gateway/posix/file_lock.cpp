// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of file_lock.h: flock(2) on files of a private folder, taken and given up
// without ever following a symbolic link.
#include "gateway/system/file_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <string>

#include "gateway/posix/posix_files.h"
#include "process/system_error.h"

namespace qeltra::gateway {

using posix::is_private_folder;
using process::system_error_text;

namespace {

// How long a waiter waits between two tries for a lock another holds: short, as runs take
// milliseconds, but no spinning.
constexpr std::chrono::milliseconds LOCK_RETRY{10};

std::string folder_of(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// Makes the lock folder when it is missing, private to this user. Held when it is there and
// usable, unlocked when it cannot be made at all, refused (and `problem` says why) when what is
// there is not this user's private directory.
LockState prepare_folder(const std::string& folder, std::string& problem) {
    if (mkdir(folder.c_str(), 0700) < 0 && errno != EEXIST) {
        return LockState::unlocked;
    }
    struct stat status {};
    if (lstat(folder.c_str(), &status) < 0) {
        problem = "cannot use " + folder + ": " + system_error_text(errno);
        return LockState::refused;
    }
    if (!is_private_folder(status)) {
        problem = folder +
                  " is not a private directory of this user: remove it, and the "
                  "gateway makes it again";
        return LockState::refused;
    }
    return LockState::held;
}

// Whether `fd` is still the file at `path`: a holder removes the file when it lets go, so a
// lock taken on a removed file keeps out nobody.
bool is_file_at(int fd, const std::string& path) {
    struct stat open_file {};
    struct stat named {};
    return fstat(fd, &open_file) == 0 && lstat(path.c_str(), &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

}  // namespace

FileLock::FileLock(const std::string& path, std::chrono::steady_clock::time_point deadline,
                   LockFileEnd end)
    : path_(path), end_(end) {
    state_ = prepare_folder(folder_of(path), problem_);
    if (state_ != LockState::held) {
        return;
    }
    while (true) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            state_ = LockState::refused;
            problem_ = "cannot open " + path + ": " + system_error_text(errno);
            return;
        }
        bool locked = false;
        while (!locked) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
            } else if (errno == EINTR) {
                continue;
            } else if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                state_ = errno == EWOULDBLOCK ? LockState::timed_out : LockState::refused;
                problem_ = state_ == LockState::refused
                               ? "cannot lock " + path + ": " + system_error_text(errno)
                               : std::string();
                close(fd);
                return;
            } else {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                poll(nullptr, 0,
                     static_cast<int>(
                         std::clamp(left, std::chrono::milliseconds(1), LOCK_RETRY).count()));
            }
        }
        if (is_file_at(fd, path)) {
            handle_ = fd;
            return;
        }
        close(fd);  // the holder removed it meanwhile: lock the one there now
    }
}

FileLock::~FileLock() {
    if (handle_ >= 0) {
        // Removed while still locked: whoever opens the name from now on makes a new file,
        // and one that waited on this one sees that it was removed.
        if (end_ == LockFileEnd::removed) {
            unlink(path_.c_str());
        }
        close(static_cast<int>(handle_));
    }
}
std::string read_file_within(const std::string& path, std::size_t limit, bool& found) {
    const posix::Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    found = file.get() >= 0;
    std::string content;
    std::array<char, 4096> buffer{};
    while (found && content.size() < limit) {
        const ssize_t got = read(file.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        content.append(buffer.data(), static_cast<std::size_t>(got));
    }
    if (content.size() > limit) {
        content.resize(limit);
    }
    return content;
}

bool write_file_start(const std::string& path, std::string_view bytes) {
    constexpr mode_t READ_WRITE = 0666;  // as the mask allows
    const posix::Descriptor file(
        open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, READ_WRITE));
    off_t at = 0;
    while (file.get() >= 0 && !bytes.empty()) {
        const ssize_t put = pwrite(file.get(), bytes.data(), bytes.size(), at);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
        at += put;
    }
    return file.get() >= 0;
}

void remove_file(const std::string& path) {
    unlink(path.c_str());
}
}  // namespace qeltra::gateway
