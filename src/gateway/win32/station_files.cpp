#include "gateway/station_files.h"

#include <windows.h>

#include <array>

#include "gateway/win32/text.h"

namespace qeltra::gateway {

namespace {

// Other runs may read, replace and delete the files the gateway holds open.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE as_handle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

StationLock::StationLock(const std::string& path)
    : handle_(reinterpret_cast<std::intptr_t>(
          ::CreateFileW(wide_text(path).c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    if (as_handle(handle_) != INVALID_HANDLE_VALUE) {
        OVERLAPPED whole{};
        // Waits for the lock: another handle's lock on the first byte, in this process or
        // another, keeps it.
        ::LockFileEx(as_handle(handle_), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole);
    }
}

StationLock::~StationLock() {
    if (as_handle(handle_) != INVALID_HANDLE_VALUE) {
        OVERLAPPED whole{};
        // At once: a lock that goes with the handle's closing may last a while after it.
        ::UnlockFileEx(as_handle(handle_), 0, 1, 0, &whole);
        ::CloseHandle(as_handle(handle_));
    }
}

std::string read_reply_file(const std::string& path, std::size_t limit, bool& found) {
    const HANDLE file = ::CreateFileW(wide_text(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr,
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

void remove_file(const std::string& path) {
    ::DeleteFileW(wide_text(path).c_str());
}

}  // namespace qeltra::gateway
