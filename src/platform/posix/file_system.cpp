// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory through POSIX calls.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/buffered_input_file.h"
#include "platform/native_platform.h"
#include "platform/posix/rules.h"

namespace qeltra {

namespace {

// Permissions of new files before the umask, as for any file a user creates.
constexpr mode_t NEW_FILE_MODE = 0666;

// Every file the program writes is opened without following a symbolic link: in a directory
// that others can write, a link planted under a reply or log name would otherwise make a run
// write (or, as root, append to) whatever file the link names. A link there fails with ELOOP,
// the access failure for a name that is no file to be used this way.
constexpr int WRITE_FLAGS = O_WRONLY | O_CLOEXEC | O_NOFOLLOW;

int open_or_throw(const std::string& name, int flags, FileOperation operation) {
    int fd;
    do {
        fd = ::open(name.c_str(), flags | WRITE_FLAGS, NEW_FILE_MODE);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw_posix_error(errno, operation);
    }
    return fd;
}

// A file to append to, opened without waiting: a FIFO no process reads would hold the open (or
// a write) until one came, and a device or a FIFO takes the bytes away. Such a name fails as a
// directory does, as no file that may be used this way.
int open_append_or_throw(const std::string& name) {
    int fd;
    do {
        fd = ::open(name.c_str(), O_CREAT | O_APPEND | O_NONBLOCK | WRITE_FLAGS, NEW_FILE_MODE);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENXIO: a FIFO that no process has open for reading.
        throw_posix_error(errno == ENXIO ? EISDIR : errno, FileOperation::append);
    }
    // O_NONBLOCK changes nothing for a regular file, the only kind kept.
    struct stat status {};
    const int error = ::fstat(fd, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EISDIR;
    if (error != 0) {
        ::close(fd);
        throw_posix_error(error, FileOperation::append);
    }
    return fd;
}

class PosixOutputFile final : public OutputFile {
  public:
    explicit PosixOutputFile(int fd) : fd_(fd) {}
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;
    ~PosixOutputFile() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    [[nodiscard]] int descriptor() const { return fd_; }

    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw_posix_error(errno, FileOperation::write);
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    void close() override {
        if (fd_ < 0) {
            return;
        }
        const int fd = fd_;
        fd_ = -1;
        // A failed close may be the first report of a failed write (e.g. on NFS); EINTR
        // leaves the descriptor closed on Linux, so it is not retried.
        if (::close(fd) != 0 && errno != EINTR) {
            throw_posix_error(errno, FileOperation::write);
        }
    }

  private:
    int fd_;
};

class PosixInputFile final : public BufferedInputFile {
  public:
    PosixInputFile(int fd, std::size_t expected_size) : BufferedInputFile(expected_size), fd_(fd) {}
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;
    ~PosixInputFile() override { ::close(fd_); }

    std::uint64_t size() override {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) {
            throw_posix_error(errno, FileOperation::read);
        }
        return static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
    }

    std::size_t read_at(std::uint64_t offset, char* into, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got =
                ::pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                throw_posix_error(errno, FileOperation::read);
            }
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

  protected:
    std::size_t read_some(char* into, std::size_t size) override {
        ssize_t got;
        do {
            got = ::read(fd_, into, size);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            throw_posix_error(errno, FileOperation::read);
        }
        return static_cast<std::size_t>(got);
    }

  private:
    int fd_;
};

class PosixFileSystem final : public FileSystem {
  public:
    std::unique_ptr<OutputFile> create(const std::string& name) override;
    std::unique_ptr<OutputFile> append(const std::string& name, const std::string& previous,
                                       std::uint64_t bound) override;
    TemporaryFile create_temporary(const std::string& prefix) override;
    std::unique_ptr<InputFile> open_read(const std::string& name, SpecialFile special) override;
    std::optional<FileIdentity> identity_of_path(const std::string& path) override;
    void remove(const std::string& name) override;
    void rename(const std::string& from, const std::string& to) override;
};

}  // namespace

std::unique_ptr<OutputFile> PosixFileSystem::create(const std::string& name) {
    return std::make_unique<PosixOutputFile>(
        open_or_throw(name, O_CREAT | O_TRUNC, FileOperation::create));
}

std::unique_ptr<OutputFile> PosixFileSystem::append(const std::string& name,
                                                    const std::string& previous,
                                                    std::uint64_t bound) {
    // A file renamed by another run before this one looked at its size is opened again under
    // its name; after a few such turns the bytes go to the file that is open.
    constexpr int LOOKS = 3;
    auto file = std::make_unique<PosixOutputFile>(open_append_or_throw(name));
    for (int look = 1; look < LOOKS; ++look) {
        struct stat opened {};
        if (::fstat(file->descriptor(), &opened) != 0) {
            throw_posix_error(errno, FileOperation::append);
        }
        if (static_cast<std::uint64_t>(std::max<off_t>(opened.st_size, 0)) < bound) {
            break;
        }
        // The lock on the full file picks the one run that renames it, and is let go when that
        // run closes it. A run that finds it taken appends to the file as it is, which is being
        // renamed that moment. Where the file system has no such locks, the look at the name
        // below still keeps a run from renaming a file begun afresh by another.
        if (::flock(file->descriptor(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            break;
        }
        // Only the holder of a file's lock renames it, so the name found here still names the
        // file at the rename.
        struct stat named {};
        if (::lstat(name.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino && std::rename(name.c_str(), previous.c_str()) != 0 &&
            errno != ENOENT) {
            throw_posix_error(errno, FileOperation::rename);
        }
        file = std::make_unique<PosixOutputFile>(open_append_or_throw(name));
    }
    return file;
}

TemporaryFile PosixFileSystem::create_temporary(const std::string& prefix) {
    // The process id keeps the names of runs at the same moment apart; the count steps past a
    // file left by an earlier process of the same id that was killed before its rename.
    constexpr int ATTEMPTS = 100;
    const std::string tag = ".tmp" + std::to_string(::getpid()) + "-";
    for (int count = 0;; ++count) {
        // A prefix as long as a file name may be is cut, so that the name still fits.
        const std::string suffix = tag + std::to_string(count);
        std::string name =
            prefix.substr(0, NAME_MAX - std::min<std::size_t>(suffix.size(), NAME_MAX)) + suffix;
        const int fd = ::open(name.c_str(), WRITE_FLAGS | O_CREAT | O_EXCL, NEW_FILE_MODE);
        if (fd >= 0) {
            return {std::move(name), std::make_unique<PosixOutputFile>(fd)};
        }
        if (errno != EEXIST && errno != EINTR) {
            throw_posix_error(errno, FileOperation::create);
        }
        if (count + 1 == ATTEMPTS) {
            throw_posix_error(EEXIST, FileOperation::create);
        }
    }
}

std::unique_ptr<InputFile> PosixFileSystem::open_read(const std::string& name,
                                                      SpecialFile special) {
    // Without waiting: the open of a FIFO waits for a process to write to it, which may never
    // come. A regular file reads the same either way.
    int fd;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return nullptr;
        }
        throw_posix_error(errno, FileOperation::read);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw_posix_error(error, FileOperation::read);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        // A directory opens for reading on POSIX, but it is no file to read lines from.
        if (special == SpecialFile::absent && !S_ISDIR(status.st_mode)) {
            return nullptr;
        }
        throw_posix_error(EISDIR, FileOperation::read);
    }
    return std::make_unique<PosixInputFile>(
        fd, static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
}

std::optional<FileIdentity> PosixFileSystem::identity_of_path(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw_posix_error(errno, FileOperation::read);
    }
    constexpr std::int64_t NANOSECONDS = 1000000000;
    return FileIdentity{
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0)),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * NANOSECONDS + status.st_mtim.tv_nsec};
}

void PosixFileSystem::remove(const std::string& name) {
    // A file that another run deleted after it was found is as deleted as it can be.
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
        throw_posix_error(errno, FileOperation::remove);
    }
}

void PosixFileSystem::rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        throw_posix_error(errno, FileOperation::rename);
    }
}

std::unique_ptr<FileSystem> native_file_system() {
    return std::make_unique<PosixFileSystem>();
}

}  // namespace qeltra
