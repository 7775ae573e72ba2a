// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: QELTRA.CFG in the working directory, beside QELTRA.REP, read at the start
// of every run that is a request.
//
// Its lines follow the syntax of settings_syntax/settings_lines.h: name = value, LF or CR LF
// ends, a "#" at the start of a line or after a blank starts a comment, a byte-order mark is
// skipped. Names and values are taken in any letter case, and of a name given twice the last
// line counts. A line the program cannot use (an unknown name, a bad value, a line over
// MAX_SETTINGS_LINE bytes, a zero byte) is skipped; a file over MAX_SETTINGS_FILE bytes, or
// one that is no regular file, is skipped whole. Reading it never fails a run: a setting that
// is not read stays off.
//
// The settings are the rows of one table (setting_table): the reader, qeltra --check-settings
// and qeltra --help take every name from it.
#pragma once

#include <cstddef>
#include <span>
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

// One setting of the file.
struct SettingRow {
    std::string_view name;
    bool Settings::*flag;   // yes or no; nullptr for the home locator and for a path
    std::string_view does;  // what it does, in a few words for qeltra --help
    std::string Settings::*path = nullptr;  // a file's path, taken as written
};

// Every setting, in the order --check-settings and --help show them.
std::span<const SettingRow> setting_table();
// What a setting's value may be: "yes or no", a path, or what the home locator may be.
std::string_view setting_values(const SettingRow& row);
// The settings as qeltra --help lists them: two lines each, the name with what it takes, then
// what it does.
std::string settings_help();

// The settings of the text of a settings file that was found.
SettingsReading read_settings_text(std::string_view text);
// The settings of the file of this name: one attempt to open it, the defaults without it.
SettingsReading read_settings_file(FileSystem& files, const std::string& name);

// What qeltra --check-settings prints: every setting in force, then `after_settings` (whole
// lines that say more of them), then every problem.
std::string settings_report(const SettingsReading& reading, std::string_view file_name,
                            std::string_view after_settings = {});

}  // namespace qeltra
