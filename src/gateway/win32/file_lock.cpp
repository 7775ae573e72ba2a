// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/file_lock.h"

#include <windows.h>

#include "gateway/win32/text.h"

namespace qeltra::gateway {

namespace {

// Other runs may read, replace and delete the files the gateway holds open.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long a waiter waits between two tries for a lock another holds.
constexpr DWORD LOCK_RETRY_MS = 10;

HANDLE as_handle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);  // NOLINT(performance-no-int-to-ptr)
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
    // A holder removes the file as it lets go; while waiters still have it open it is only
    // marked for removal and cannot be opened again: that is tried again until it is gone.
    HANDLE file = INVALID_HANDLE_VALUE;
    while ((file = ::CreateFileW(wide_text(path).c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) ==
           INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED || std::chrono::steady_clock::now() >= deadline) {
            state_ = error == ERROR_ACCESS_DENIED ? LockState::timed_out : LockState::refused;
            problem_ = state_ == LockState::refused ? "cannot open " + path : std::string();
            return;
        }
        ::Sleep(LOCK_RETRY_MS);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    OVERLAPPED whole{};
    // Another handle's lock on the first byte, in this process or another, keeps it.
    while (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                        &whole) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            state_ = LockState::timed_out;
            ::CloseHandle(file);
            handle_ = -1;
            return;
        }
        ::Sleep(LOCK_RETRY_MS);
    }
    state_ = LockState::held;
}

FileLock::~FileLock() {
    if (state_ == LockState::held) {
        OVERLAPPED whole{};
        // At once: a lock that goes with the handle's closing may last a while after it.
        ::UnlockFileEx(as_handle(handle_), 0, 1, 0, &whole);
        if (end_ == LockFileEnd::removed) {
            ::DeleteFileW(wide_text(path_).c_str());
        }
        ::CloseHandle(as_handle(handle_));
    }
}

}  // namespace qeltra::gateway
