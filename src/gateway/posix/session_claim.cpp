// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/session_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace qeltra::gateway {

namespace {

// How long a new session waits for the claim of one that is ending.
constexpr std::chrono::milliseconds ENDING_WAIT{2000};
constexpr std::chrono::milliseconds RETRY_PAUSE{100};

// Locks the file at `path` without waiting: the descriptor, -1 when another holds the lock,
// -2 when the file cannot be opened. A lock on a file already unlinked by its last holder is
// no claim, so then it tries the new file.
int lock_file(const std::string& path) {
    while (true) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            return -2;
        }
        int locked = flock(fd, LOCK_EX | LOCK_NB);
        while (locked < 0 && errno == EINTR) {
            locked = flock(fd, LOCK_EX | LOCK_NB);
        }
        if (locked < 0) {
            close(fd);
            return errno == EWOULDBLOCK ? -1 : -2;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            return fd;
        }
        close(fd);
    }
}

}  // namespace

SessionClaim::SessionClaim(const std::string& directory, std::string_view key) {
    const std::string folder = directory + "/" + std::string(LOCK_FOLDER);
    if (mkdir(folder.c_str(), 0700) < 0 && errno != EEXIST) {
        return;
    }
    name_ = folder + "/" + std::string(key) + ".SES";
    const auto give_up = std::chrono::steady_clock::now() + ENDING_WAIT;
    int fd = lock_file(name_);
    while (fd == -1 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(RETRY_PAUSE);
        fd = lock_file(name_);
    }
    taken_ = fd == -1;
    handle_ = fd;
}

SessionClaim::~SessionClaim() {
    if (handle_ >= 0) {
        // Removed while still locked: whoever opened it meanwhile finds it gone and tries anew.
        unlink(name_.c_str());
        close(static_cast<int>(handle_));
    }
}

}  // namespace qeltra::gateway
