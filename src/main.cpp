// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra: one request from the BBS host per run, answered into KEY.OUT.
#include <unistd.h>

#include <string>
#include <string_view>

#include "build_settings.h"
#include "country/country_index_format.h"
#include "country/country_report.h"
#include "platform/best_effort_write.h"
#include "platform/native_platform.h"
#include "program/request.h"
#include "run/invocation.h"
#include "run/run.h"
#include "run/settings_file.h"

namespace {

// The synopsis and its example as the user types them: a POSIX shell needs the brackets and
// the asterisk quoted; cmd.exe passes quotes on to the program, and needs none there. Then
// where the manual is.
#ifdef _WIN32
constexpr std::string_view SYNOPSIS =
    "usage: qeltra @KEY [CALLER] *VERB WORD...\n"
    "example: qeltra @7 [N0CALL] *L 42 21.5 71 3.7\n";
constexpr std::string_view MANUAL = "See README-Windows.txt, beside qeltra.exe in its zip.\n";
#else
constexpr std::string_view SYNOPSIS =
    "usage: qeltra @KEY '[CALLER]' *VERB WORD...\n"
    "example: qeltra @7 '[N0CALL]' '*L' 42 21.5 71 3.7\n";
constexpr std::string_view MANUAL = "See qeltra(1).\n";
#endif
constexpr std::string_view DESCRIPTION =
    "Answers one BR request of a BBS user into KEY.OUT in the working directory: the\n"
    "caller between brackets, then what the user typed after BR, the verb after the\n"
    "asterisk and up to nine words. KEY.ASK keeps the user's entries between runs.\n"
    "\n"
    "QELTRA.CFG in the working directory holds the sysop's settings, lines\n"
    "'name = value' (a '#' at the start of a line or after a blank starts a\n"
    "comment), each off by default:\n";
constexpr std::string_view AFTER_SETTINGS =
    "A line that cannot be used is ignored. Without the file every answer is the\n"
    "established one.\n"
    "\n"
    "  qeltra --check-settings [DIR]  the settings of QELTRA.CFG in DIR (default:\n"
    "                                 the current directory), the country file\n"
    "                                 with dx-verbs, and every problem in the\n"
    "                                 settings; exit 1 on a problem\n"
    "  qeltra --prepare [DIR]         make the index of the country file that\n"
    "                                 BR P reads in DIR, where it is not up to\n"
    "                                 date; exit 1 when there is none to use\n"
    "  qeltra --version               the version\n";

std::string usage() {
    return std::string(SYNOPSIS) + std::string(DESCRIPTION) + qeltra::settings_help() +
           std::string(AFTER_SETTINGS) + std::string(MANUAL);
}

constexpr int USAGE_STATUS = 2;

// How the system writes a file's name in a folder, for the name --check-settings shows.
#ifdef _WIN32
constexpr std::string_view FOLDER_SEPARATOR = "\\";
#else
constexpr std::string_view FOLDER_SEPARATOR = "/";
#endif

// A file of DIR as the lines of --check-settings and --prepare name it: as given, in DIR.
std::string name_in(const char* directory, std::string_view name) {
    return directory == nullptr
               ? std::string(name)
               : std::string(directory) + std::string(FOLDER_SEPARATOR) + std::string(name);
}

// qeltra --check-settings [DIR]: the settings a run in DIR would have, what BR P finds in the
// country file where the dx verbs are on, and the lines it would not use; 1 when there is such
// a line, whatever the country file holds. The file is read from within DIR, as a run reads it
// (a Windows run takes plain file names only).
int check_settings(const char* directory) {
    const std::string name = name_in(directory, qeltra::SETTINGS_FILE_NAME);
    if (directory != nullptr && !qeltra::enter_directory(directory)) {
        qeltra::best_effort_write(STDOUT_FILENO, name + ": there is no such directory\n");
        return 1;
    }
    const auto files = qeltra::native_file_system();
    const qeltra::SettingsReading reading =
        qeltra::read_settings_file(*files, std::string(qeltra::SETTINGS_FILE_NAME));
    // The country file only where BR P reads it; a path from the working directory is DIR's.
    const std::string country =
        reading.settings.dx_verbs
            ? qeltra::country_file_report(*files, reading.settings.country_file)
            : std::string();
    qeltra::best_effort_write(STDOUT_FILENO, qeltra::settings_report(reading, name, country));
    return reading.problems.empty() ? 0 : 1;
}

// qeltra --prepare [DIR]: the index of the country file that BR P reads in DIR, made where it
// is not that file's as the file is now, so that no request pays for it; 1 when there is none
// to use after it. Nothing to do where the dx verbs are off.
int prepare(const char* directory) {
    const std::string name = name_in(directory, qeltra::COUNTRY_INDEX_NAME);
    if (directory != nullptr && !qeltra::enter_directory(directory)) {
        qeltra::best_effort_write(STDOUT_FILENO, name + ": there is no such directory\n");
        return 1;
    }
    const auto files = qeltra::native_file_system();
    const qeltra::Settings settings =
        qeltra::read_settings_file(*files, std::string(qeltra::SETTINGS_FILE_NAME)).settings;
    if (!settings.dx_verbs) {
        qeltra::best_effort_write(STDOUT_FILENO, name + ": not needed, dx-verbs is off\n");
        return 0;
    }
    const qeltra::IndexPreparation made =
        qeltra::prepare_country_index(*files, settings.country_file, name);
    qeltra::best_effort_write(STDOUT_FILENO, made.line);
    return made.ready ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        qeltra::best_effort_write(STDOUT_FILENO, usage());
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        // Both names of the version: the replies show the second.
        qeltra::best_effort_write(STDOUT_FILENO,
                                  "qeltra " + std::string(qeltra::VERSION) +
                                      " (replies: " + std::string(qeltra::REPLY_VERSION) + ")\n");
        return 0;
    }
    if ((argc == 2 || argc == 3) && std::string_view(argv[1]) == "--check-settings") {
        return check_settings(argc == 3 ? argv[2] : nullptr);
    }
    if ((argc == 2 || argc == 3) && std::string_view(argv[1]) == "--prepare") {
        return prepare(argc == 3 ? argv[2] : nullptr);
    }
    if (argc < 2) {
        qeltra::best_effort_write(STDERR_FILENO, usage());
        return USAGE_STATUS;
    }
    const auto files = qeltra::native_file_system();
    const auto console = qeltra::native_console();
    const auto clock = qeltra::native_clock();
    qeltra::Run run(*files, *console, *clock);
    // Where the system keeps the line as the host wrote it (Windows), that line is the one
    // argument; the C runtime's splitting of it would lose blanks, tabs and quotes.
    if (const auto raw = qeltra::raw_command_text()) {
        const char* const whole_line[] = {argv[0], raw->c_str()};
        return qeltra::run_request(run, qeltra::command_text_of(2, whole_line));
    }
    return qeltra::run_request(run, qeltra::command_text_of(argc, argv));
}
