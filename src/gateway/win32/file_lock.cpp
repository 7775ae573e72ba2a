// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of file_lock.h: a lock on the first byte of a file (LockFileEx), which holds
// against every other handle, in this process (another session's thread) or another.
#include "gateway/system/file_lock.h"

#include <winsock2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "gateway/win32/win32_text.h"
#include "process/system_error.h"

namespace qeltra::gateway {

namespace {

using win32::wide_text;

// Other runs may read, replace and delete the files the gateway holds open.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long a waiter waits between two tries for a lock another holds: short, as runs take
// milliseconds, but no spinning.
constexpr DWORD LOCK_RETRY_MS = 10;

HANDLE as_handle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);  // NOLINT(performance-no-int-to-ptr)
}

// The lock file opened (made when missing), or nothing with `state` and `problem` set. A
// holder removes the file as it lets go; while waiters still have it open it is only marked
// for removal and cannot be opened again: that is tried again until it is gone.
HANDLE open_lock_file(const std::string& path, std::chrono::steady_clock::time_point deadline,
                      LockState& state, std::string& problem) {
    const std::wstring name = wide_text(path);
    while (true) {
        HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return file;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED || std::chrono::steady_clock::now() >= deadline) {
            state = error == ERROR_ACCESS_DENIED ? LockState::timed_out : LockState::refused;
            problem = state == LockState::refused
                          ? "cannot open " + path + ": " +
                                process::system_error_text(static_cast<int>(error))
                          : std::string();
            return INVALID_HANDLE_VALUE;
        }
        ::Sleep(LOCK_RETRY_MS);
    }
}

// Whether `file` is still the file at `path`. A holder removes the file as it lets go: on
// the Windows of today the name is free at once, and one made after it is a new file, so a
// lock taken on the removed one keeps out nobody; on older ones the name cannot be opened
// until every handle of the removed file is closed.
bool is_file_at(HANDLE file, const std::wstring& path) {
    HANDLE named = ::CreateFileW(path.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION held{};
    BY_HANDLE_FILE_INFORMATION there{};
    const bool same = ::GetFileInformationByHandle(file, &held) != 0 &&
                      ::GetFileInformationByHandle(named, &there) != 0 &&
                      held.dwVolumeSerialNumber == there.dwVolumeSerialNumber &&
                      held.nFileIndexHigh == there.nFileIndexHigh &&
                      held.nFileIndexLow == there.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

enum class Taking { held, removed, timed_out };

// Takes the lock on the first byte of `file`, opened as `name`, waiting until `deadline` at
// the most while another handle, in this process or another, has it. Removed when the file is
// no longer the one at `name`: its holder took it away, and the lock is on the file there now.
// A removed file that the name still keeps (older Windows) may refuse the lock until the end.
Taking lock_first_byte(HANDLE file, const std::wstring& name,
                       std::chrono::steady_clock::time_point deadline) {
    while (true) {
        OVERLAPPED whole{};
        const bool locked = ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                                         0, 1, 0, &whole) != 0;
        if (!is_file_at(file, name)) {
            if (locked) {
                ::UnlockFileEx(file, 0, 1, 0, &whole);
            }
            return Taking::removed;
        }
        if (locked) {
            return Taking::held;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Taking::timed_out;
        }
        ::Sleep(LOCK_RETRY_MS);
    }
}

}  // namespace

FileLock::FileLock(const std::string& path, std::chrono::steady_clock::time_point deadline,
                   LockFileEnd end)
    : path_(path), end_(end) {
    const std::wstring folder = wide_text(path.substr(0, path.find_last_of("/\\")));
    if (::CreateDirectoryW(folder.c_str(), nullptr) == 0 &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return;  // unlocked: the working directory cannot be written
    }
    const std::wstring name = wide_text(path);
    while (true) {
        HANDLE file = open_lock_file(path, deadline, state_, problem_);
        if (file == INVALID_HANDLE_VALUE) {
            return;
        }
        const Taking taking = lock_first_byte(file, name, deadline);
        if (taking == Taking::held) {
            handle_ = reinterpret_cast<std::intptr_t>(file);
            state_ = LockState::held;
            return;
        }
        ::CloseHandle(file);
        if (taking == Taking::timed_out || std::chrono::steady_clock::now() >= deadline) {
            state_ = LockState::timed_out;
            return;
        }
    }
}

FileLock::~FileLock() {
    if (state_ == LockState::held) {
        // Removed while still locked: a waiter that takes the lock on it then sees that it is
        // no longer the file at the path (is_file_at) and tries again.
        if (end_ == LockFileEnd::removed) {
            ::DeleteFileW(wide_text(path_).c_str());
        }
        OVERLAPPED whole{};
        // At once: a lock that goes with the handle's closing may last a while after it.
        ::UnlockFileEx(as_handle(handle_), 0, 1, 0, &whole);
        ::CloseHandle(as_handle(handle_));
    }
}

std::string read_file_within(const std::string& path, std::size_t limit, bool& found) {
    HANDLE file = ::CreateFileW(wide_text(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    found = file != INVALID_HANDLE_VALUE;
    std::string content;
    if (!found) {
        return content;
    }
    std::array<char, 4096> buffer{};
    DWORD got = 0;
    while (content.size() < limit &&
           ::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != 0 &&
           got > 0) {
        content.append(buffer.data(), got);
    }
    ::CloseHandle(file);
    if (content.size() > limit) {
        content.resize(limit);
    }
    return content;
}

bool write_file_start(const std::string& path, std::string_view bytes) {
    HANDLE file = ::CreateFileW(wide_text(path).c_str(), GENERIC_WRITE, SHARE_ALL, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool written = true;
    while (written && !bytes.empty()) {
        DWORD put = 0;
        const auto part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        written = ::WriteFile(file, bytes.data(), part, &put, nullptr) != 0 && put > 0;
        bytes.remove_prefix(put);
    }
    ::CloseHandle(file);
    return written;
}

void remove_file(const std::string& path) {
    ::DeleteFileW(wide_text(path).c_str());
}

}  // namespace qeltra::gateway
