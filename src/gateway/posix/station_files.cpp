// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/station_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace qeltra::gateway {

namespace {

// A file descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    // A copy would hold the same number, and the second destructor would close it again.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::string read_reply_file(const std::string& path, std::size_t limit, bool& found) {
    // A symbolic link as the last part of `path` fails to open, so it counts as not found.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    found = file.get() >= 0;
    std::string content;
    std::array<char, 4096> buffer{};
    // With a limit of 0 nothing is read, yet `found` still tells whether the file opened.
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
    // Whole buffers are appended, so the last may overshoot: with a limit of 5000, two full reads
    // give 8192 bytes, cut here to 5000.
    if (content.size() > limit) {
        content.resize(limit);
    }
    return content;
}

void remove_file(const std::string& path) {
    unlink(path.c_str());
}

}  // namespace qeltra::gateway
