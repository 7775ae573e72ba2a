// SPDX-License-Identifier: GPL-3.0-or-later
// What the gateway looks at before it serves anyone, so that a mistake in its settings shows
// at start (in the log, or with --check) rather than as an apology to every user; and the
// check of the working directory every session makes, the same one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gateway/log.h"
#include "gateway/runner.h"

namespace qeltra::gateway {

struct StartProblem {
    bool fatal = false;    // no request could be answered
    bool warning = false;  // nothing fails for it: --check is ready all the same
    std::string text;
};

// A working directory a session would refuse, or a program that cannot run (fatal); a line of
// QELTRA.CFG that qeltra does not use (qeltra's own check, PROGRAM --check-settings: runs
// answer without the setting); a missing help file (only a warning: BR H then answers
// without it). With `summary`, what qeltra's check says of the settings in force: the file (or
// that there is none) and the settings it turns on, and its line on the country file, if any.
struct SettingsSummary {
    std::string settings;
    std::string country_file;  // "country file PATH: ...", empty where BR P reads none
    // Settings in force that leave a verb refusing (no home, no country file to use): --check
    // shows them as warnings.
    std::vector<StartProblem> warnings;
};
std::vector<StartProblem> start_problems(const RunSettings& settings,
                                         SettingsSummary* summary = nullptr);

// --check: the settings in force and every problem on standard output, as the user the gateway
// serves as, with the summary's warnings and one where the system has no log
// (system_log_reachable, host_facts.h); the
// exit status, 1 when one of the problems would make a session or a setting fail.
int print_check(const RunSettings& settings);

// The problems that stop the gateway at start where the system wants that
// (stops_at_start_problems, host_facts.h), on standard error; whether there was one.
bool stopped_by_start_problems(const RunSettings& settings);

// What would make every request fail, in the log as soon as the listener is up, and again
// after the settings are read again: the listener serves all the same, so that the sysop can
// mend the directory or the program without a restart. Then, where the check found the dx
// verbs on, the index of the country file made afresh where the file has changed
// (directory_look.h's prepare_country_index).
void log_start_problems(const RunSettings& settings, const Log& log);

}  // namespace qeltra::gateway
