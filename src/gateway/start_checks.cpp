// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/start_checks.h"

#include <filesystem>
#include <system_error>

namespace qeltra::gateway {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view HELP_FILE = "QELTRA.REP";
#ifdef _WIN32
constexpr std::string_view PROGRAM_FIX =
    "put qeltra.exe beside qeltra-gateway.exe or name it with --program";
#else
constexpr std::string_view PROGRAM_FIX = "install qeltra or name it with --program";
#endif

// Takes a status already read, so it touches no file itself. On POSIX one execute bit, of owner,
// group or others, is enough; Windows has no such bits, so there a regular file will do.
bool can_run(const fs::file_status& status) {
#ifdef _WIN32
    return fs::is_regular_file(status);
#else
    constexpr auto ANY_EXEC =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return fs::is_regular_file(status) && (status.permissions() & ANY_EXEC) != fs::perms::none;
#endif
}

}  // namespace

// Collects the problems instead of stopping at the first, so a bad directory and a bad program are
// reported together. An empty list means none was found.
std::vector<StartProblem> start_problems(const RunSettings& settings) {
    std::vector<StartProblem> problems;
    std::error_code error;
    // With an error code the call does not throw; a missing path comes back as a status that is no
    // directory.
    const auto directory = fs::status(settings.directory, error);
    if (!fs::is_directory(directory)) {
        problems.push_back(
            {true, "the working directory " + settings.directory +
                       (fs::exists(directory) ? " is not a directory" : " does not exist") +
                       ": make it or name another with --dir"});
    } else if (!fs::is_regular_file(fs::status(fs::path(settings.directory) / HELP_FILE, error))) {
        problems.push_back({false, "no help file " +
                                       (fs::path(settings.directory) / HELP_FILE).string() +
                                       ": BR H answers without one"});
    }
    // Checked whatever became of the directory, as it does not depend on it.
    if (!can_run(fs::status(settings.program, error))) {
        problems.push_back(
            {true, "the program " + settings.program +
                       " is no program this user can run: " + std::string(PROGRAM_FIX)});
    }
    return problems;
}

}  // namespace qeltra::gateway
