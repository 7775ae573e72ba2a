// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/settings_file.h"

#include <array>
#include <optional>

#include "base/run_error.h"
#include "geodesy/grid_locator.h"
#include "settings_syntax/settings_lines.h"
#include "text/letter_case.h"

namespace qeltra {

namespace {

// Turns the text of a settings file into a Settings value and a list of problems, and prints the
// result. read_settings_file gathers the bytes for read_settings_text, which hands each line to
// one SettingsReader; its read_line finds the table row and its set stores the value.
// SETTING_TABLE drives the reader, the help and the report alike, and the two member pointers of a
// row decide how its value is checked, stored and shown. Input that cannot be used leaves the
// default or an earlier value in force and adds a problem.
std::optional<bool> yes_or_no(std::string_view value) {
    if (equals_ignoring_case(value, "yes")) {
        return true;
    }
    if (equals_ignoring_case(value, "no")) {
        return false;
    }
    return std::nullopt;
}

// A row sets `flag` or `path`, not both; a row with neither is treated as `home` by `set`,
// `setting_values` and `settings_report`, so a setting of a further kind needs a branch in each.
// The array size must match the rows: a spare element would be listed as a setting with an empty
// name.
constexpr std::array<SettingRow, 7> SETTING_TABLE{{
    {"precise-bearings", &Settings::precise_bearings,
     "BR Y in double precision, accurate everywhere; BR L's exact locator"},
    {"entry-checks", &Settings::entry_checks,
     "refuse an entry line whose words cannot be a position"},
    {"grid-verbs", &Settings::grid_verbs,
     "BR G, and locators of 2 to 10 characters in BR C and BR L"},
    {"compact-replies", &Settings::compact_replies,
     "no trailing blanks, short lines, one line after an answer"},
    {"dx-verbs", &Settings::dx_verbs,
     "BR S, the sun at a locator, and BR P, the way to a call sign's country"},
    {"home", nullptr, "the station's locator, where BR G with one locator, BR S and BR P start"},
    {"country-file", nullptr, "the country file BR P reads, cty.dat", &Settings::country_file},
}};

class SettingsReader {
  public:
    void read_line(const settings_syntax::SettingsLine& line) {
        const std::size_t number = line.number;
        if (line.kind == settings_syntax::LineKind::nothing) {
            return;
        }
        // Exactly MAX_SETTINGS_LINE bytes still pass. Lines of kind `nothing` have left by now, so
        // their length never raises a problem.
        if (line.text.size() > MAX_SETTINGS_LINE) {
            problem(number,
                    "longer than " + std::to_string(MAX_SETTINGS_LINE) + " bytes, not used");
            return;
        }
        if (line.text.find('\0') != std::string_view::npos) {
            problem(number, "holds a zero byte, not used");
            return;
        }
        if (line.kind == settings_syntax::LineKind::no_equals) {
            problem(number, "no \"name = value\", not used");
            return;
        }
        for (std::size_t i = 0; i < SETTING_TABLE.size(); ++i) {
            if (equals_ignoring_case(line.name, SETTING_TABLE[i].name)) {
                set(i, line.value, number);
                return;
            }
        }
        problem(number, "no setting of that name, not used");
    }

    SettingsReading reading;

  private:
    void set(std::size_t index, std::string_view value, std::size_t number) {
        const SettingRow& setting = SETTING_TABLE[index];
        if (setting.flag != nullptr) {
            const std::optional<bool> choice = yes_or_no(value);
            if (!choice) {
                problem(number,
                        std::string(setting.name) + ": the value is not yes or no, not used");
                return;
            }
            reading.settings.*setting.flag = *choice;
        } else if (setting.path != nullptr) {
            if (value.empty()) {
                problem(number, std::string(setting.name) + ": no path given, not used");
                return;
            }
            reading.settings.*setting.path = std::string(value);
        } else {
            // Upper-cased before the check and the store, because Settings::home is kept in upper
            // case: "jo62" is checked as "JO62".
            std::string locator(value);
            upper_case_letters(locator);
            if (!is_grid_locator(locator)) {
                problem(number, "home: the value is no locator of 2 to 10 characters, not used");
                return;
            }
            reading.settings.home = locator;
        }
        if (const std::size_t earlier = set_on_line_[index]; earlier != 0) {
            problem(number, std::string(setting.name) + " again: this line counts, not line " +
                                std::to_string(earlier));
        }
        set_on_line_[index] = number;
    }

    void problem(std::size_t number, std::string text) {
        reading.problems.push_back({number, std::move(text)});
    }

    // The line of the last accepted value for each table row; 0, which no line has, means not set
    // yet.
    std::array<std::size_t, SETTING_TABLE.size()> set_on_line_{};
};

// A file none of whose lines count, for the reason given.
SettingsReading whole_file_ignored(std::string reason) {
    SettingsReading ignored;
    ignored.file_found = true;
    ignored.problems.push_back({0, std::move(reason)});
    return ignored;
}

}  // namespace

std::span<const SettingRow> setting_table() {
    return SETTING_TABLE;
}

std::string_view setting_values(const SettingRow& row) {
    if (row.path != nullptr) {
        return "a file's path";
    }
    return row.flag != nullptr ? "yes or no" : "a locator of 2 to 10 characters";
}

std::string settings_help() {
    std::string help;
    for (const SettingRow& row : SETTING_TABLE) {
        help += "  ";
        help += row.name;
        help += " = ";
        help += setting_values(row);
        help += "\n      ";
        help += row.does;
        help += '\n';
    }
    return help;
}

SettingsReading read_settings_text(std::string_view text) {
    SettingsReader reader;
    reader.reading.file_found = true;
    settings_syntax::SettingsLines lines(text);
    for (settings_syntax::SettingsLine line; lines.next(line);) {
        reader.read_line(line);
    }
    // A plain return does not move a member of a local, so without std::move the settings and
    // problems would be copied.
    return std::move(reader.reading);
}

SettingsReading read_settings_file(FileSystem& files, const std::string& name) {
    std::string text;
    try {
        const std::unique_ptr<InputFile> file = files.open_read(name, SpecialFile::fails);
        // A file that is not there is no problem: file_found stays false and the problem list
        // empty.
        if (!file) {
            return {};
        }
        for (std::string_view piece = file->read_bytes(); !piece.empty();
             piece = file->read_bytes()) {
            // text.size() never exceeds the limit, so the subtraction cannot wrap; testing before
            // the append keeps it so. With 60000 bytes held, a piece of 5536 still fits and one of
            // 5537 drops the whole file.
            if (piece.size() > MAX_SETTINGS_FILE - text.size()) {
                return whole_file_ignored("larger than " + std::to_string(MAX_SETTINGS_FILE) +
                                          " bytes, not used at all");
            }
            text.append(piece);
        }
    } catch (const RunError&) {
        // A directory, a FIFO, a device, or a file the run may not read: the settings stay off.
        return whole_file_ignored("no regular file that can be read, not used at all");
    }
    return read_settings_text(text);
}

std::string settings_report(const SettingsReading& reading, std::string_view file_name,
                            std::string_view after_settings) {
    std::string report(file_name);
    // Without a file the loop below still runs and shows the defaults, so the country file's path
    // appears even then.
    report += reading.file_found ? "\n" : ": there is none, every setting is off\n";
    const Settings& settings = reading.settings;
    for (const SettingRow& setting : SETTING_TABLE) {
        report += "  ";
        report += setting.name;
        report += " = ";
        if (setting.flag != nullptr) {
            report += settings.*setting.flag ? "yes" : "no";
        } else if (setting.path != nullptr) {
            report += settings.*setting.path;
        } else {
            report += settings.home ? *settings.home : "(none)";
        }
        report += '\n';
    }
    report += after_settings;
    for (const SettingsProblem& problem : reading.problems) {
        report +=
            problem.line == 0 ? std::string(file_name) : "line " + std::to_string(problem.line);
        report += ": " + problem.text + '\n';
    }
    return report;
}

}  // namespace qeltra
