// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of the system seam (system.h) and the log's sink (log.h): the process and its
// paths, the locks and files in the working directory, and the log on standard error.
// Windows Sockets bring in windows.h, after themselves.
#include "gateway/system.h"

#include <winsock2.h>

#include <array>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "gateway/log.h"

namespace qeltra::gateway {

namespace {

// Text between the gateway's strings and the Win32 API. The gateway's strings are in the
// system's ANSI code page, the one its command line and qeltra's arrive in, so a path or a
// user's word reaches Windows as a program started by the system would see it.
std::wstring wide_text(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)),
        L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string ansi_text(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::string narrow(static_cast<std::size_t>(::WideCharToMultiByte(
                           CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
                       '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(),
                          static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

// Long enough for any path Windows takes (32767 characters and the end).
constexpr DWORD LONGEST_PATH = 32768;

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// The folder holding qeltra-gateway.exe, without a separator at the end.
std::string gateway_folder() {
    std::vector<wchar_t> path(LONGEST_PATH);
    const DWORD size = ::GetModuleFileNameW(nullptr, path.data(), LONGEST_PATH);
    const std::wstring self(path.data(), size < LONGEST_PATH ? size : 0);
    const auto folder_end = self.find_last_of(L"\\/");
    return folder_end == std::wstring::npos ? std::string(".")
                                            : ansi_text(self.substr(0, folder_end));
}

}  // namespace

void prepare_process(const Options& /*options*/) {}

std::optional<std::string> become_user(const std::string& user) {
    if (user.empty()) {
        return std::nullopt;
    }
    return "--user is not offered on Windows";
}

std::optional<std::string> check_working_directory(const std::string& directory,
                                                   std::string& resolved) {
    resolved = directory;
    return std::nullopt;
}

std::optional<std::string> check_configuration_file(const std::string& path,
                                                    std::string& resolved) {
    resolved = path;
    return std::nullopt;
}

bool offers_mode(Mode mode) {
    return mode == Mode::Listen;
}

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    std::vector<std::string> words = command_words(ansi_text(::GetCommandLineW()));
    if (words.empty()) {
        words.assign(argv, argv + argc);
    }
    return words;
}

bool stops_at_start_problems() {
    return true;
}

std::string program_beside_gateway() {
    return gateway_folder() + "\\qeltra.exe";
}

std::string default_directory() {
    return gateway_folder();
}

bool is_absolute_path(std::string_view path) {
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && is_separator(path[2]);
    return drive || (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]));
}

// No mode offered here reads them, and they are no sockets.
StreamHandle standard_input() {
    return static_cast<StreamHandle>(INVALID_SOCKET);
}

StreamHandle standard_output() {
    return static_cast<StreamHandle>(INVALID_SOCKET);
}

// Windows has none of the stop signals for the gateway: the listener stops on the console's
// Ctrl+C or Ctrl+Break (win32/listener.cpp), and the flag stays 0.
namespace {

StopFlag stop_requested = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

void watch_stop_signals(bool /*hang_up*/) {}

const StopFlag& stop_flag() {
    return stop_requested;
}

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

std::string read_reply_file(const std::string& path, std::size_t limit, bool& found) {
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

void remove_file(const std::string& path) {
    ::DeleteFileW(wide_text(path).c_str());
}

// On Windows the gateway runs as its own listener from a console or a service wrapper, whose
// standard error is the sysop's: it is always the log.
bool system_log_reachable() {
    return true;
}

Log::Log(bool /*user_on_output*/) {}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): the POSIX half uses the members
void Log::put(Level /*level*/, std::string_view station, std::string_view message) const {
    std::string line = log_time_stamp(std::chrono::system_clock::now()) + " qeltra-gateway: ";
    if (!station.empty()) {
        line.append(station).append(": ");
    }
    line.append(message).append("\r\n");
    DWORD written = 0;
    // One write per line, so that the lines of sessions at once do not mix.
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                &written, nullptr);
}

}  // namespace qeltra::gateway
