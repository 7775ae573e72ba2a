// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/checks.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "gateway/directory_look.h"
#include "gateway/qeltra_report.h"
#include "gateway/station.h"
#include "gateway/system/host_facts.h"
#include "gateway/system/peer_address.h"
#include "gateway/system/streams.h"
#include "process/process.h"

namespace qeltra::gateway {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view HELP_FILE = "QELTRA.REP";
constexpr std::string_view SETTINGS_FILE = "QELTRA.CFG";
// qeltra's check of its settings reads one file of at most 64 KiB: what it says of it fits in
// this, and it is done in milliseconds. The listener waits for it at its start and on SIGHUP,
// accepting nobody meanwhile, so a check still running after the limit is stuck.
constexpr std::size_t MAX_SETTINGS_REPORT = std::size_t{64} << 10U;
constexpr std::chrono::seconds SETTINGS_CHECK_TIME{2};
// Said by --check where nothing listens on the system log's socket: the sessions whose
// standard error is the user's connection (inetd, ax25d) then have no place for their log.
constexpr std::string_view NO_SYSTEM_LOG =
    "no system log (nothing listens on /dev/log): sessions whose standard error is the user's "
    "connection (inetd, ax25d) lose their log lines; install a system logger (rsyslog, say) or "
    "start the sessions from the systemd units, whose journal takes them";

// What the report of qeltra's check says of the settings in force: its first line (the file,
// and that there is none when there is none), then the settings turned on and the home
// locator, if any.
std::string settings_in_force(const std::vector<std::string_view>& report) {
    std::string summary(report.empty() ? std::string_view() : report.front());
    std::string on;
    for (std::size_t n = 1; n < report.size() && report[n].starts_with("  "); ++n) {
        const std::string_view setting = report[n].substr(2);
        if (setting.ends_with(" = yes")) {
            on += (on.empty() ? "" : ", ") + std::string(setting.substr(0, setting.find(' ')));
        } else if (setting.starts_with("home = ") && !setting.ends_with("(none)")) {
            on += (on.empty() ? "" : ", ") + std::string(setting);
        }
    }
    return summary + (on.empty() ? std::string() : "; on: " + on);
}

// The line of qeltra's report that says what BR P finds in the country file (only where the dx
// verbs are on): no line of the settings file, so no problem of theirs.
constexpr std::string_view COUNTRY_FILE_LINE = "country file ";

std::string country_file_line(const std::vector<std::string_view>& report) {
    const auto line = std::ranges::find_if(
        report, [](std::string_view text) { return text.starts_with(COUNTRY_FILE_LINE); });
    return line == report.end() ? std::string() : std::string(*line);
}

// The value of the setting `name` in the report of qeltra's check (its line "  NAME = VALUE"
// among the settings in force), empty where the report has no such line.
std::string setting_in_force(const std::vector<std::string_view>& report, std::string_view name) {
    const std::string start = "  " + std::string(name) + " = ";
    const auto line = std::ranges::find_if(
        report, [&start](std::string_view text) { return text.starts_with(start); });
    return line == report.end() ? std::string() : std::string(line->substr(start.size()));
}

// How the country file's line ends where BR P can use no country file at all.
constexpr std::string_view NO_COUNTRY_FILE = ", so BR P answers no call";

// The warnings of --check on the settings in force that leave verbs refusing: grid-verbs or
// dx-verbs on without home (BR G with one locator, BR S without one and BR P with a call sign
// only start from it), and dx-verbs on with a country file BR P cannot use. `file` is the
// settings file, where the sysop mends them.
std::vector<StartProblem> settings_warnings(const std::vector<std::string_view>& report,
                                            const std::string& file) {
    std::vector<StartProblem> warnings;
    const bool grid = setting_in_force(report, "grid-verbs") == "yes";
    const bool dx = setting_in_force(report, "dx-verbs") == "yes";
    if ((grid || dx) && setting_in_force(report, "home") == "(none)") {
        const std::string on = grid && dx ? "grid-verbs and dx-verbs are"
                               : grid     ? "grid-verbs is"
                                          : "dx-verbs is";
        const std::string verbs =
            std::string(grid ? "BR G with one locator" : "") + (grid && dx ? ", " : "") +
            (dx ? "BR S without a locator and BR P with a call sign only" : "") +
            (dx ? " refuse" : " refuses");
        warnings.push_back(
            {false, true,
             on + " on but home is not set: " + verbs + "; set home = LOCATOR in " + file});
    }
    const std::string path = setting_in_force(report, "country-file");
    const std::string line = country_file_line(report);
    const std::string start = std::string(COUNTRY_FILE_LINE) + path + ": ";
    if (dx && line.starts_with(start) && line.ends_with(NO_COUNTRY_FILE)) {
        const std::string why =
            line.substr(start.size(), line.size() - start.size() - NO_COUNTRY_FILE.size());
        // Debian's hamradio-files installs the country file there, and its updates.
        const std::string fix = path.find("/hamradio-files/") != std::string::npos
                                    ? "install hamradio-files or set country-file = PATH in "
                                    : "set country-file = PATH in ";
        warnings.push_back({false, true,
                            "dx-verbs is on but the country file " + path + " cannot be used (" +
                                why + "): BR P answers no call; " + fix + file});
    }
    return warnings;
}

// qeltra's own check of the QELTRA.CFG in `directory` (run there, as the runs are): a problem
// for each line it does not use, from its report (the file's name, the settings in force
// indented, the country file's line, then the problems), or one saying why the check could not
// be made; in `summary`, when given, the settings in force (settings_in_force) and the country
// file's line.
void add_settings_problems(const std::string& program, const std::string& directory,
                           std::vector<StartProblem>& problems, SettingsSummary* summary) {
    const std::string file = path_in(directory, SETTINGS_FILE);
    const process::Result result =
        run_for_report(program, settings_check_arguments(directory), directory, SETTINGS_CHECK_TIME,
                       MAX_SETTINGS_REPORT);
    if (summary != nullptr && result.ending == process::Ending::exited &&
        (result.code == 0 || result.code == 1)) {
        const std::vector<std::string_view> report = report_lines(result.output);
        summary->settings = settings_in_force(report);
        summary->country_file = country_file_line(report);
        summary->warnings = settings_warnings(report, file);
    }
    if (result.ending == process::Ending::exited && result.code == 0) {
        return;
    }
    const std::size_t before = problems.size();
    if (result.ending == process::Ending::exited && result.code == 1) {
        const std::vector<std::string_view> report = report_lines(result.output);
        // The first line is the file's name.
        for (std::size_t n = 1; n < report.size(); ++n) {
            const std::string_view line = report[n];
            if (line.empty() || line.front() == ' ' || line.starts_with(COUNTRY_FILE_LINE)) {
                continue;  // a setting in force, or what the country file holds
            }
            problems.push_back(
                {false, false,
                 line.starts_with("line ") ? file + ", " + std::string(line) : std::string(line)});
        }
    }
    if (problems.size() == before) {
        const std::string ending =
            result.ending == process::Ending::exited      ? "status " + std::to_string(result.code)
            : result.ending == process::Ending::signalled ? "signal " + std::to_string(result.code)
            : result.ending == process::Ending::timed_out ? std::string("still running")
                                                          : result.failure;
        problems.push_back({false, false,
                            "cannot check " + file + ": " + program +
                                " --check-settings ended without a report (" + ending + ")"});
    }
}

}  // namespace

std::vector<StartProblem> start_problems(const RunSettings& settings,
                                         SettingsSummary* settings_summary) {
    std::vector<StartProblem> problems;
    std::string directory;
    const auto refusal = check_session_directory(settings.directory, directory);
    if (refusal) {
        problems.push_back({true, false, *refusal});
    } else if (std::error_code error;
               !fs::is_regular_file(fs::status(fs::path(directory) / HELP_FILE, error))) {
        problems.push_back({false, true,
                            "no help file " + (fs::path(directory) / HELP_FILE).string() +
                                ": BR H answers without one"});
    }
    const bool runs = can_run(settings.program);
    if (!runs) {
        problems.push_back({true, false,
                            "the program " + settings.program +
                                " is no program this user can run: " + std::string(program_fix())});
    }
    if (!refusal && runs) {
        add_settings_problems(settings.program, directory, problems, settings_summary);
    }
    return problems;
}

int print_check(const RunSettings& settings) {
    bool failing = false;
    SettingsSummary summary;
    std::vector<StartProblem> problems = start_problems(settings, &summary);
    problems.insert(problems.end(), summary.warnings.begin(), summary.warnings.end());
    if (!system_log_reachable()) {
        problems.push_back({false, true, std::string(NO_SYSTEM_LOG)});
    }
    constexpr std::string_view NAME = "qeltra-gateway: ";
    std::string out;
    if (!summary.settings.empty()) {
        out += std::string(NAME) + "settings: " + summary.settings + "\n";
    }
    if (!summary.country_file.empty()) {
        out += std::string(NAME) + summary.country_file + "\n";
    }
    if (!settings.limits.trusted_nodes.empty()) {
        std::string nodes;
        for (const AddressPrefix& node : settings.limits.trusted_nodes) {
            nodes += (nodes.empty() ? "" : ", ") + describe_prefix(node);
        }
        out += std::string(NAME) + "trusted nodes, without limits per address: " + nodes + "\n";
    }
    for (const StartProblem& problem : problems) {
        out += std::string(NAME) + (problem.warning ? "warning: " : "") + problem.text + "\n";
        failing = failing || !problem.warning;
    }
    if (!failing) {
        out +=
            std::string(NAME) + "ready: " + settings.program + " in " + settings.directory + "\n";
    }
    print_text(out);
    return failing ? 1 : 0;
}

bool stopped_by_start_problems(const RunSettings& settings) {
    if (!stops_at_start_problems()) {
        return false;
    }
    std::string fatal;
    for (const StartProblem& problem : start_problems(settings)) {
        if (problem.fatal) {
            fatal += "qeltra-gateway: " + problem.text + "\n";
        }
    }
    print_text(fatal, true);
    return !fatal.empty();
}

void log_start_problems(const RunSettings& settings, const Log& log) {
    SettingsSummary summary;
    for (const StartProblem& problem : start_problems(settings, &summary)) {
        log.write("", problem.text);
    }
    // qeltra's check names the country file where the dx verbs are on: BR P then reads it.
    std::string directory;
    if (!summary.country_file.empty() && !check_session_directory(settings.directory, directory)) {
        prepare_country_index(settings.program, directory, log);
    }
}

}  // namespace qeltra::gateway
