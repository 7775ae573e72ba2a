// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: QELTRA.CFG in the working directory, beside QELTRA.REP, read at the start
// of every run that is a request.
//
// Lines are  name = value  with CR LF or LF ends; a line beginning with "#" is a comment and a
// blank line is skipped. Names and values are taken in any letter case, and of a name given
// twice the last line counts. A line the program cannot use (an unknown name, a bad value, a
// line over MAX_SETTINGS_LINE bytes, a zero byte) is skipped; a file over MAX_SETTINGS_FILE
// bytes, or one that is no regular file, is skipped whole. Reading it never fails a run: a
// setting that is not read stays off.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "run/settings.h"

namespace qeltra {

inline constexpr std::string_view SETTINGS_FILE_NAME = "QELTRA.CFG";
inline constexpr std::size_t MAX_SETTINGS_LINE = 256;
inline constexpr std::size_t MAX_SETTINGS_FILE = std::size_t{64} * 1024;

// Something in the file that the program did not use, or used in place of an earlier line.
struct SettingsProblem {
    std::size_t line;  // counted from 1; 0 for the file as a whole
    std::string text;
};

struct SettingsReading {
    Settings settings;
    bool file_found = false;
    std::vector<SettingsProblem> problems;
};

// The settings of the text of a settings file that was found, LF or CR LF line ends.
SettingsReading read_settings_text(std::string_view text);
// The settings of the file of this name: one attempt to open it, the defaults without it.
SettingsReading read_settings_file(FileSystem& files, const std::string& name);

// What qeltra --check-settings prints: every setting in force, then every problem.
std::string settings_report(const SettingsReading& reading, std::string_view file_name);

}  // namespace qeltra
