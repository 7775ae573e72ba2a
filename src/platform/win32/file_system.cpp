// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory through the Win32 API: every file binary, every name checked first.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "base/run_error.h"
#include "platform/buffered_input_file.h"
#include "platform/native_platform.h"
#include "platform/win32/rules.h"

namespace qeltra {

namespace {

// Other runs may read, replace and delete a file while this one has it open, as on POSIX.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A file that some other program (a virus scanner, the host's reader) holds open without
// sharing refuses to be replaced or deleted for a moment; each attempt waits this long, and
// the last failure counts.
constexpr int BUSY_ATTEMPTS = 50;
constexpr DWORD BUSY_WAIT_MS = 10;

bool is_busy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

bool is_directory(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Throws the failure of `error`; a directory where a file should be is the access error
// (75) that POSIX gives, not the permission error Windows reports for it.
[[noreturn]] void throw_failure(DWORD error, FileOperation operation, const std::wstring& path) {
    if (error == ERROR_ACCESS_DENIED && is_directory(path)) {
        throw RunError(PATH_FILE_ACCESS_ERROR);
    }
    throw_win32_error(error, operation);
}

// Runs `attempt` (which returns the Win32 error, or 0) until it succeeds or fails for another
// reason than a busy file, at most BUSY_ATTEMPTS times; the last error, or 0.
template <typename Attempt>
DWORD with_retries(const std::wstring& path, Attempt attempt) {
    DWORD error = 0;
    for (int count = 0; count < BUSY_ATTEMPTS; ++count) {
        error = attempt();
        if (error == 0 || !is_busy(error) || is_directory(path)) {
            return error;
        }
        ::Sleep(BUSY_WAIT_MS);
    }
    return error;
}

std::wstring wide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int size =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) {
        throw RunError(BAD_FILE_NAME);
    }
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(),
                          size);
    return result;
}

class Win32OutputFile final : public OutputFile {
  public:
    explicit Win32OutputFile(HANDLE handle) : handle_(handle) {}
    Win32OutputFile(const Win32OutputFile&) = delete;
    Win32OutputFile& operator=(const Win32OutputFile&) = delete;
    ~Win32OutputFile() override {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
    }

    [[nodiscard]] HANDLE handle() const { return handle_; }

    void write(std::string_view bytes) override {
        // One WriteFile for the whole text where it fits, so an appended entry is one append.
        while (!bytes.empty()) {
            constexpr std::size_t LARGEST_WRITE = 1U << 30;
            DWORD written = 0;
            const auto size = static_cast<DWORD>(std::min(bytes.size(), LARGEST_WRITE));
            if (::WriteFile(handle_, bytes.data(), size, &written, nullptr) == 0) {
                throw_win32_error(::GetLastError(), FileOperation::write);
            }
            bytes.remove_prefix(written);
        }
    }

    void close() override {
        if (handle_ == INVALID_HANDLE_VALUE) {
            return;
        }
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (::CloseHandle(handle) == 0) {
            throw_win32_error(::GetLastError(), FileOperation::write);
        }
    }

  private:
    HANDLE handle_;
};

class Win32InputFile final : public BufferedInputFile {
  public:
    Win32InputFile(HANDLE handle, std::size_t expected_size)
        : BufferedInputFile(expected_size), handle_(handle) {}
    Win32InputFile(const Win32InputFile&) = delete;
    Win32InputFile& operator=(const Win32InputFile&) = delete;
    ~Win32InputFile() override { ::CloseHandle(handle_); }

    std::uint64_t size() override {
        LARGE_INTEGER size{};
        if (::GetFileSizeEx(handle_, &size) == 0) {
            throw_win32_error(::GetLastError(), FileOperation::read);
        }
        return static_cast<std::uint64_t>(std::max<LONGLONG>(size.QuadPart, 0));
    }

    std::size_t read_at(std::uint64_t offset, char* into, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            constexpr std::size_t LARGEST_READ = 1U << 30;
            const std::uint64_t at = offset + done;
            OVERLAPPED place{};
            place.Offset = static_cast<DWORD>(at & 0xFFFFFFFFU);
            place.OffsetHigh = static_cast<DWORD>(at >> 32U);
            DWORD got = 0;
            if (::ReadFile(handle_, into + done,
                           static_cast<DWORD>(std::min(size - done, LARGEST_READ)), &got,
                           &place) == 0) {
                const DWORD error = ::GetLastError();
                if (error == ERROR_HANDLE_EOF) {
                    break;
                }
                throw_win32_error(error, FileOperation::read);
            }
            if (got == 0) {
                break;
            }
            done += got;
        }
        return done;
    }

  protected:
    std::size_t read_some(char* into, std::size_t size) override {
        DWORD got = 0;
        if (::ReadFile(handle_, into, static_cast<DWORD>(size), &got, nullptr) == 0) {
            throw_win32_error(::GetLastError(), FileOperation::read);
        }
        return got;
    }

  private:
    HANDLE handle_;
};

// Opens for writing with `disposition`, waiting out a file that is busy for a moment.
HANDLE open_for_writing(const std::wstring& path, DWORD access, DWORD disposition,
                        FileOperation operation) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    const DWORD error = with_retries(path, [&]() -> DWORD {
        handle = ::CreateFileW(path.c_str(), access, SHARE_ALL, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    });
    if (error != 0) {
        throw_failure(error, operation, path);
    }
    return handle;
}

// Whether `path` names the file open as `handle`.
bool names_file(const std::wstring& path, HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION open_file{};
    if (::GetFileInformationByHandle(handle, &open_file) == 0) {
        return false;
    }
    HANDLE named = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION named_file{};
    const bool same = ::GetFileInformationByHandle(named, &named_file) != 0 &&
                      named_file.dwVolumeSerialNumber == open_file.dwVolumeSerialNumber &&
                      named_file.nFileIndexHigh == open_file.nFileIndexHigh &&
                      named_file.nFileIndexLow == open_file.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

// The byte that a run renaming a full file locks: far beyond any size a file reaches, so that
// the lock never stands in the way of a write (Windows locks are enforced on reads and writes).
constexpr DWORD RENAME_LOCK_OFFSET_HIGH = 0x7FFFFFFF;

class Win32FileSystem final : public FileSystem {
  public:
    Win32FileSystem();
    std::unique_ptr<OutputFile> create(const std::string& name) override;
    std::unique_ptr<OutputFile> append(const std::string& name, const std::string& previous,
                                       std::uint64_t bound) override;
    TemporaryFile create_temporary(const std::string& prefix) override;
    std::unique_ptr<InputFile> open_read(const std::string& name, SpecialFile special) override;
    std::unique_ptr<InputFile> open_read_path(const std::string& path) override;
    std::optional<FileIdentity> identity_of_path(const std::string& path) override;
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

}  // namespace

Win32FileSystem::Win32FileSystem() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring current(size, L'\0');
    current.resize(::GetCurrentDirectoryW(size, current.data()));
    if (current.starts_with(L"\\\\?\\")) {
        directory_ = current;
    } else if (current.starts_with(L"\\\\")) {
        directory_ = L"\\\\?\\UNC\\" + current.substr(2);  // a network share
    } else {
        directory_ = L"\\\\?\\" + current;
    }
    if (!directory_.ends_with(L'\\')) {
        directory_ += L'\\';
    }
}

std::wstring Win32FileSystem::path_of(const std::string& name) const {
    // A file name has at most 255 UTF-16 units on every Windows file system.
    constexpr std::size_t LONGEST_NAME = 255;
    if (!is_plain_windows_file_name(name)) {
        throw RunError(BAD_FILE_NAME);
    }
    std::wstring wide_name = wide(name);
    if (wide_name.size() > LONGEST_NAME) {
        throw RunError(BAD_FILE_NAME);
    }
    return directory_ + wide_name;
}

std::unique_ptr<OutputFile> Win32FileSystem::create(const std::string& name) {
    return std::make_unique<Win32OutputFile>(
        open_for_writing(path_of(name), GENERIC_WRITE, CREATE_ALWAYS, FileOperation::create));
}

std::unique_ptr<OutputFile> Win32FileSystem::append(const std::string& name,
                                                    const std::string& previous,
                                                    std::uint64_t bound) {
    // As on POSIX, with a lock on a byte of the full file in place of a lock on the whole file.
    constexpr int LOOKS = 3;
    const std::wstring path = path_of(name);
    const std::wstring previous_path = path_of(previous);
    // Append access, so that the system puts every write at the end of the file at that moment;
    // read access only for the lock, which needs it.
    // A pipe or a device is no file to append an entry to.
    const auto open = [&path] {
        auto opened = std::make_unique<Win32OutputFile>(open_for_writing(
            path, FILE_APPEND_DATA | GENERIC_READ, OPEN_ALWAYS, FileOperation::append));
        if (::GetFileType(opened->handle()) != FILE_TYPE_DISK) {
            throw RunError(PATH_FILE_ACCESS_ERROR);
        }
        return opened;
    };
    auto file = open();
    for (int look = 1; look < LOOKS; ++look) {
        LARGE_INTEGER size{};
        if (::GetFileSizeEx(file->handle(), &size) == 0) {
            throw_win32_error(::GetLastError(), FileOperation::append);
        }
        if (static_cast<std::uint64_t>(std::max<LONGLONG>(size.QuadPart, 0)) < bound) {
            break;
        }
        OVERLAPPED lock_place{};
        lock_place.OffsetHigh = RENAME_LOCK_OFFSET_HIGH;
        const bool locked =
            ::LockFileEx(file->handle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                         0, &lock_place) != 0;
        if (!locked && ::GetLastError() == ERROR_LOCK_VIOLATION) {
            break;
        }
        // Every handle of a run's file shares deletion, so the file renames while others have it
        // open.
        const DWORD error =
            !names_file(path, file->handle()) ? 0 : with_retries(previous_path, [&]() -> DWORD {
                return ::MoveFileExW(path.c_str(), previous_path.c_str(),
                                     MOVEFILE_REPLACE_EXISTING) == 0
                           ? ::GetLastError()
                           : 0;
            });
        if (locked) {
            ::UnlockFileEx(file->handle(), 0, 1, 0, &lock_place);
        }
        if (error != 0 && error != ERROR_FILE_NOT_FOUND) {
            throw_failure(error, FileOperation::rename, previous_path);
        }
        file = open();
    }
    return file;
}

TemporaryFile Win32FileSystem::create_temporary(const std::string& prefix) {
    // As on POSIX: the process id keeps the names of runs at the same moment apart.
    constexpr int ATTEMPTS = 100;
    constexpr std::size_t LONGEST_NAME = 255;
    const std::string tag = ".tmp" + std::to_string(::GetCurrentProcessId()) + "-";
    for (int count = 0;; ++count) {
        const std::string suffix = tag + std::to_string(count);
        std::string name =
            prefix.substr(0, LONGEST_NAME - std::min(suffix.size(), LONGEST_NAME)) + suffix;
        const std::wstring path = path_of(name);
        HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            return {std::move(name), std::make_unique<Win32OutputFile>(handle)};
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            throw_failure(error, FileOperation::create, path);
        }
        if (count + 1 == ATTEMPTS) {
            throw_win32_error(error, FileOperation::create);
        }
    }
}

std::unique_ptr<InputFile> Win32FileSystem::open_read(const std::string& name,
                                                      SpecialFile special) {
    return open_read_at(path_of(name), special);
}

std::unique_ptr<InputFile> Win32FileSystem::open_read_path(const std::string& path) {
    // A plain name is a file of the working directory; any other path is the system's to
    // resolve, from the working directory, which is the process's current one.
    if (is_plain_windows_file_name(path)) {
        return open_read(path, SpecialFile::fails);
    }
    return open_read_at(wide(path), SpecialFile::fails);
}

std::unique_ptr<InputFile> Win32FileSystem::open_read_at(const std::wstring& path,
                                                         SpecialFile special) {
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A file that another run is deleting is as good as gone.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_DELETE_PENDING) {
            return nullptr;
        }
        throw_failure(error, FileOperation::read, path);
    }
    // A pipe or a device (a console, a serial port) is no file to read to its end.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        if (special == SpecialFile::absent) {
            return nullptr;
        }
        throw RunError(PATH_FILE_ACCESS_ERROR);
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle, &size) == 0) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(handle);
        throw_win32_error(error, FileOperation::read);
    }
    return std::make_unique<Win32InputFile>(
        handle, static_cast<std::size_t>(std::max<LONGLONG>(size.QuadPart, 0)));
}

std::optional<FileIdentity> Win32FileSystem::identity_of_path(const std::string& path) {
    // As open_read_path takes a path; the handle reads attributes only, and opens a directory
    // too.
    const std::wstring full = is_plain_windows_file_name(path) ? path_of(path) : wide(path);
    HANDLE handle = ::CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_DELETE_PENDING) {
            return std::nullopt;
        }
        throw_failure(error, FileOperation::read, full);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool got = ::GetFileInformationByHandle(handle, &information) != 0;
    const DWORD error = got ? 0 : ::GetLastError();
    ::CloseHandle(handle);
    if (!got) {
        throw_win32_error(error, FileOperation::read);
    }
    const auto joined = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32U) | low;
    };
    return FileIdentity{
        information.dwVolumeSerialNumber,
        joined(information.nFileIndexHigh, information.nFileIndexLow),
        joined(information.nFileSizeHigh, information.nFileSizeLow),
        static_cast<std::int64_t>(joined(information.ftLastWriteTime.dwHighDateTime,
                                         information.ftLastWriteTime.dwLowDateTime))};
}

void Win32FileSystem::remove(const std::string& name) {
    // A deleted file that another run still has open keeps its name until that run closes it,
    // and the name cannot be created again meanwhile; so the file is first renamed to a name of
    // this run's own, then deleted under that name.
    const std::wstring path = path_of(name);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_DELETE_PENDING) {
            return;  // nothing to delete
        }
        throw_win32_error(error, FileOperation::remove);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw RunError(PATH_FILE_ACCESS_ERROR);
    }
    const std::wstring doomed = path_of(".del" + std::to_string(::GetCurrentProcessId()) + "-" +
                                        std::to_string(removals_++));
    DWORD error = with_retries(path, [&]() -> DWORD {
        return ::MoveFileExW(path.c_str(), doomed.c_str(), MOVEFILE_REPLACE_EXISTING) == 0
                   ? ::GetLastError()
                   : 0;
    });
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_DELETE_PENDING) {
        return;  // deleted by another run after it was found
    }
    if (error != 0) {
        throw_win32_error(error, FileOperation::remove);
    }
    error = with_retries(doomed, [&]() -> DWORD {
        return ::DeleteFileW(doomed.c_str()) == 0 ? ::GetLastError() : 0;
    });
    if (error != 0 && error != ERROR_FILE_NOT_FOUND) {
        throw_failure(error, FileOperation::remove, doomed);
    }
}

void Win32FileSystem::rename(const std::string& from, const std::string& to) {
    const std::wstring from_path = path_of(from);
    const std::wstring to_path = path_of(to);
    const DWORD error = with_retries(to_path, [&]() -> DWORD {
        return ::MoveFileExW(from_path.c_str(), to_path.c_str(), MOVEFILE_REPLACE_EXISTING) == 0
                   ? ::GetLastError()
                   : 0;
    });
    if (error != 0) {
        throw_failure(error, FileOperation::rename, to_path);
    }
}

std::unique_ptr<FileSystem> native_file_system() {
    return std::make_unique<Win32FileSystem>();
}

}  // namespace qeltra
