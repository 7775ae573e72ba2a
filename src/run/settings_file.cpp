// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/settings_file.h"

#include <array>
#include <optional>

#include "base/letter_case.h"
#include "base/run_error.h"
#include "geodesy/grid_locator.h"

namespace qeltra {

namespace {

// Every run with a settings file reads it, so the reading is plain loops over the text: no
// copy of a line, no search for a set of characters.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Whether `text` is `lower` (a lower-case name or value) in any case.
bool is_in_any_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) {
            return false;
        }
    }
    return true;
}

std::optional<bool> yes_or_no(std::string_view value) {
    if (is_in_any_case(value, "yes")) {
        return true;
    }
    if (is_in_any_case(value, "no")) {
        return false;
    }
    return std::nullopt;
}

struct SettingName {
    std::string_view name;
    bool Settings::*flag;  // nullptr: the home locator
};

constexpr std::array<SettingName, 5> SETTING_NAMES{{
    {"precise-bearings", &Settings::precise_bearings},
    {"entry-checks", &Settings::entry_checks},
    {"grid-verbs", &Settings::grid_verbs},
    {"compact-replies", &Settings::compact_replies},
    {"home", nullptr},
}};

class SettingsReader {
  public:
    void read_line(std::string_view line, std::size_t number) {
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#' || trimmed(line).empty()) {
            return;
        }
        if (line.size() > MAX_SETTINGS_LINE) {
            problem(number,
                    "longer than " + std::to_string(MAX_SETTINGS_LINE) + " bytes, not used");
            return;
        }
        if (line.find('\0') != std::string_view::npos) {
            problem(number, "holds a zero byte, not used");
            return;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem(number, "no \"name = value\", not used");
            return;
        }
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        for (std::size_t i = 0; i < SETTING_NAMES.size(); ++i) {
            if (is_in_any_case(name, SETTING_NAMES[i].name)) {
                set(i, value, number);
                return;
            }
        }
        problem(number, "no setting of that name, not used");
    }

    SettingsReading reading;

  private:
    void set(std::size_t index, std::string_view value, std::size_t number) {
        const SettingName& setting = SETTING_NAMES[index];
        if (setting.flag != nullptr) {
            const std::optional<bool> choice = yes_or_no(value);
            if (!choice) {
                problem(number,
                        std::string(setting.name) + ": the value is not yes or no, not used");
                return;
            }
            reading.settings.*setting.flag = *choice;
        } else {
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

    std::array<std::size_t, SETTING_NAMES.size()> set_on_line_{};
};

// A file none of whose lines count, for the reason given.
SettingsReading whole_file_ignored(std::string reason) {
    SettingsReading ignored;
    ignored.file_found = true;
    ignored.problems.push_back({0, std::move(reason)});
    return ignored;
}

}  // namespace

SettingsReading read_settings_text(std::string_view text) {
    SettingsReader reader;
    reader.reading.file_found = true;
    std::size_t number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        reader.read_line(text.substr(0, end), number);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
        ++number;
    }
    return std::move(reader.reading);
}

SettingsReading read_settings_file(FileSystem& files, const std::string& name) {
    std::string text;
    try {
        const std::unique_ptr<InputFile> file = files.open_read(name);
        if (!file) {
            return {};
        }
        for (std::string_view piece = file->read_bytes(); !piece.empty();
             piece = file->read_bytes()) {
            if (piece.size() > MAX_SETTINGS_FILE - text.size()) {
                return whole_file_ignored("larger than " + std::to_string(MAX_SETTINGS_FILE) +
                                          " bytes, not used at all");
            }
            text.append(piece);
        }
    } catch (const RunError&) {
        // A directory, or a file the run may not read: the settings stay off.
        return whole_file_ignored("no regular file that can be read, not used at all");
    }
    return read_settings_text(text);
}

std::string settings_report(const SettingsReading& reading, std::string_view file_name) {
    std::string report(file_name);
    report += reading.file_found ? "\n" : ": there is none, every setting is off\n";
    const Settings& settings = reading.settings;
    for (const SettingName& setting : SETTING_NAMES) {
        report += "  ";
        report += setting.name;
        report += " = ";
        if (setting.flag != nullptr) {
            report += settings.*setting.flag ? "yes" : "no";
        } else {
            report += settings.home ? *settings.home : "(none)";
        }
        report += '\n';
    }
    for (const SettingsProblem& problem : reading.problems) {
        report +=
            problem.line == 0 ? std::string(file_name) : "line " + std::to_string(problem.line);
        report += ": " + problem.text + '\n';
    }
    return report;
}

}  // namespace qeltra
