// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of Windows names: which names are plain files, where the program's name ends. They
// call nothing of the system, so the tests check them on every system.
#include <array>
#include <string>

#include "platform/win32/rules.h"
#include "text/characters.h"
#include "text/letter_case.h"

namespace qeltra {

namespace {

bool is_reserved_device(std::string_view name) {
    // The device is named by the part before the first dot, blanks before that dot dropped.
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    std::string upper(base);
    upper_case_letters(upper);
    constexpr std::array<std::string_view, 4> DEVICES = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view device : DEVICES) {
        if (upper == device) {
            return true;
        }
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           is_digit(upper[3]) && upper[3] != '0';
}

}  // namespace

bool is_plain_windows_file_name(std::string_view name) {
    if (name.empty() || name.back() == '.' || name.back() == ' ') {
        return false;
    }
    for (const char c : name) {
        if (is_c0_control(c) || std::string_view(":/\\<>\"|?*").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return !is_reserved_device(name);
}

std::string_view text_after_program_name(std::string_view raw) {
    std::size_t at = 0;
    if (!raw.empty() && raw.front() == '"') {
        const std::size_t closing = raw.find('"', 1);
        at = closing == std::string_view::npos ? raw.size() : closing + 1;
    } else {
        while (at < raw.size() && !is_blank(raw[at])) {
            ++at;
        }
    }
    while (at < raw.size() && is_blank(raw[at])) {
        ++at;
    }
    return raw.substr(at);
}

}  // namespace qeltra
