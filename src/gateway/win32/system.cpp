// SPDX-License-Identifier: GPL-3.0-or-later
// Windows Sockets bring in windows.h, after themselves.
#include "gateway/system.h"

#include <winsock2.h>

#include <vector>

#include "gateway/command_words.h"
#include "gateway/win32/text.h"

namespace qeltra::gateway {

namespace {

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

}  // namespace qeltra::gateway
