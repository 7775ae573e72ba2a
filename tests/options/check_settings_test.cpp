// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra --check-settings [DIR]: the settings a run in DIR has, every problem, and the status.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>

#include "options/qeltra_program.h"
#include "process/process.h"

namespace qeltra {
namespace {

namespace fs = std::filesystem;

TEST(CheckSettings, ShowsTheSettingsAndFailsOnAProblem) {
    const fs::path directory =
        fs::temp_directory_path() / ("qeltra-check-settings-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directory(directory);
    const std::string file = (directory / "QELTRA.CFG").string();
    const auto check = [&directory]() {
        return test::run_qeltra({"--check-settings", directory.string()});
    };

    process::Result run = check();
    ASSERT_NE(run.ending, process::Ending::not_started) << run.failure;
    EXPECT_EQ(run.code, 0) << "no file";
    EXPECT_EQ(run.output, file +
                              ": there is none, every setting is off\n"
                              "  precise-bearings = no\n  entry-checks = no\n"
                              "  grid-verbs = no\n  compact-replies = no\n  dx-verbs = no\n"
                              "  home = (none)\n"
                              "  country-file = /usr/share/hamradio-files/cty.dat\n");

    std::ofstream(file, std::ios::binary) << "# sound answers\r\nPRECISE-BEARINGS = Yes\r\n";
    run = check();
    EXPECT_EQ(run.code, 0) << "a good file";
    EXPECT_EQ(run.output, file +
                              "\n  precise-bearings = yes\n  entry-checks = no\n"
                              "  grid-verbs = no\n  compact-replies = no\n  dx-verbs = no\n"
                              "  home = (none)\n"
                              "  country-file = /usr/share/hamradio-files/cty.dat\n");

    std::ofstream(file, std::ios::binary) << "entry-checks = yes\nentry-checks = yes\n";
    run = check();
    EXPECT_EQ(run.code, 1) << "a duplicate";
    EXPECT_NE(run.output.find("\nline 2: entry-checks again: this line counts, not line 1\n"),
              std::string::npos)
        << run.output;
    fs::remove_all(directory);
}

#ifndef _WIN32
// A FIFO under the settings file's name is never waited on: it is no file to use.
TEST(CheckSettings, AFifoIsNotUsed) {
    const fs::path directory =
        fs::temp_directory_path() / ("qeltra-check-fifo-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directory(directory);
    const fs::path file = directory / "QELTRA.CFG";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const process::Result run = test::run_qeltra({"--check-settings", directory.string()});
    EXPECT_EQ(run.ending, process::Ending::exited);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(
        run.output.find(file.string() + ": no regular file that can be read, not used at all\n"),
        std::string::npos)
        << run.output;
    fs::remove_all(directory);
}
#endif

}  // namespace
}  // namespace qeltra
