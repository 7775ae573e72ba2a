// SPDX-License-Identifier: GPL-3.0-or-later
// Acceptance scenarios: what a user's runs leave in the host's working directory.
//
// A scenario is a folder under scenarios/:
//   commands   one run per line: the expected exit status, a blank, the command line as the
//              host passes it (given to the program as one argument)
//   given/     files put into the working directory before the first run (optional)
//   after-N/   every file the directory must hold after run N, byte for byte; files whose
//              names start with "." are not expected (after-N/.none marks an empty directory)
//   console-N  what run N writes on the console (standard error, no terminal); without it the
//              run must write nothing there
// In expected files, @NAME@ stands for the build setting NAME (@TITLE_LINE@, @BEARING_CREDIT@,
// ...), so that the scenarios hold for a program built with a sysop's own texts. An expected
// file that holds ANY_CONTENT alone must be there, whatever it holds: the country index, which
// names the identity (inode, time) of the country file it was made from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "build_settings.h"
#include "scenario.h"

namespace qeltra::test {
namespace {

namespace fs = std::filesystem;

const fs::path SCENARIOS = QELTRA_SCENARIO_DIR;
constexpr std::string_view ANY_CONTENT = "@ANY_CONTENT@\n";

std::vector<std::string> scenario_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SCENARIOS)) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string with_build_settings(std::string text) {
    const std::pair<std::string_view, std::string_view> settings[] = {
        {"@TITLE_LINE@", TITLE_LINE},
        {"@BEARING_CREDIT@", BEARING_CREDIT},
        {"@LOCATOR_CREDIT@", LOCATOR_CREDIT},
        {"@INFO_CREDIT_LINE@", INFO_CREDIT_LINE},
        {"@INFO_HOST_LINE@", INFO_HOST_LINE},
        {"@INFO_NOTICE_LINE@", INFO_NOTICE_LINE},
        {"@INFO_CONTACT_LINE@", INFO_CONTACT_LINE},
    };
    for (const auto& [token, value] : settings) {
        for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
            text.replace(at, token.size(), value);
            at += value.size();
        }
    }
    return text;
}

std::map<std::string, std::string> expected_files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& [name, content] : files_in(folder)) {
        if (name.front() != '.') {
            files[name] = with_build_settings(content);
        }
    }
    return files;
}

// Shows control characters so that a difference in line ends or blanks is visible.
std::string visible(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n\n";
        } else {
            shown += c;
        }
    }
    return shown;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, LeavesTheExpectedFiles) {
    const fs::path scenario = SCENARIOS / GetParam();
    WorkingDirectory work;
    if (fs::exists(scenario / "given")) {
        fs::copy(scenario / "given", work.path(), fs::copy_options::recursive);
    }
    std::ifstream commands(scenario / "commands");
    ASSERT_TRUE(commands) << "no commands file";
    std::string line;
    int step = 0;
    while (std::getline(commands, line)) {
        ++step;
        const auto blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << "step " << step << ": no exit status";
        const int expected_status = std::stoi(line.substr(0, blank));
        const std::string command = line.substr(blank + 1);
        SCOPED_TRACE("step " + std::to_string(step) + ": " + command);

        const ProgramResult result = run_program(QELTRA_PROGRAM, {command}, work.path());
        EXPECT_EQ(result.exit_status, expected_status) << result.standard_error;
        const fs::path console = scenario / ("console-" + std::to_string(step));
        EXPECT_EQ(result.standard_error, fs::exists(console) ? read_file(console) : "");

        const fs::path after = scenario / ("after-" + std::to_string(step));
        ASSERT_TRUE(fs::is_directory(after)) << "no expected files for this step";
        const auto expected = expected_files(after);
        const auto actual = files_in(work.path());
        for (const auto& [name, content] : expected) {
            const auto found = actual.find(name);
            if (found == actual.end()) {
                ADD_FAILURE() << name << " is missing";
            } else if (found->second != content && content != ANY_CONTENT) {
                ADD_FAILURE() << name << " differs.\nexpected:\n"
                              << visible(content) << "\nactual:\n"
                              << visible(found->second);
            }
        }
        for (const auto& [name, content] : actual) {
            EXPECT_TRUE(expected.count(name) != 0) << "unexpected file " << name << ":\n"
                                                   << visible(content);
        }
    }
    EXPECT_GT(step, 0) << "no runs in the scenario";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Scenario, ::testing::ValuesIn(scenario_names()),
                         [](const auto& test) {
                             std::string name = test.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace qeltra::test
