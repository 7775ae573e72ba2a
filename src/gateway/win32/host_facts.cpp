// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of host_facts.h: the gateway runs as its own listener, started by the sysop
// from a console or a service wrapper, with qeltra.exe beside it.
#include "gateway/system/host_facts.h"

#include <winsock2.h>

#include "gateway/win32/win32_text.h"
#include "text/characters.h"

namespace qeltra::gateway {

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

bool offers_host_modes() {
    return false;
}

// The C runtime's argv reads \" as a quote: the gateway reads the command line itself.
std::vector<std::string> command_line_arguments(int argc, char** argv) {
    std::vector<std::string> words = command_words(win32::ansi_text(::GetCommandLineW()));
    if (words.empty()) {
        words.assign(argv, argv + argc);
    }
    return words;
}

bool stops_at_start_problems() {
    return true;
}

std::string program_beside_gateway() {
    return win32::gateway_folder() + "\\qeltra.exe";
}

std::string_view program_fix() {
    return "put qeltra.exe beside qeltra-gateway.exe or name it with --program";
}

// Windows runs any plain file it is asked to; whether it is a program shows only then.
bool can_run(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win32::wide_text(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// The run's current directory is the working directory: no folder name to quote on its command
// line.
std::vector<std::string> settings_check_arguments(const std::string& /*directory*/) {
    return {"--check-settings"};
}

std::vector<std::string> index_preparation_arguments(const std::string& /*directory*/) {
    return {"--prepare"};
}

std::string path_in(const std::string& folder, std::string_view name) {
    return folder + "\\" + std::string(name);
}

std::string default_directory() {
    return win32::gateway_folder();
}

std::string_view default_config_file() {
    return "";
}

bool is_absolute_path(std::string_view path) {
    const bool drive =
        path.size() >= 3 && is_letter(path[0]) && path[1] == ':' && is_separator(path[2]);
    return drive || (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]));
}

// The gateway's standard error is the sysop's console or the service wrapper's log file: the
// log always has it.
bool system_log_reachable() {
    return true;
}

}  // namespace qeltra::gateway
