// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra --check-settings [DIR]: the settings a run in DIR has, every problem, and the status.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "options/qeltra_program.h"
#include "process/process.h"

namespace qeltra {
namespace {

namespace fs = std::filesystem;

// Drives the built program through its command line in a fresh temporary directory, changing the
// settings and country files between runs and comparing status and output. The three runs here go
// through the states in order: no settings file, a sound one, and one with a problem. Only the
// last gives status 1; a missing file is no problem.
TEST(CheckSettings, ShowsTheSettingsAndFailsOnAProblem) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path directory =
        fs::temp_directory_path() / ("qeltra-check-settings-" + std::to_string(::getpid()));
    // A failed ASSERT leaves the test before its last line, so a directory of the same name may
    // still be there. Removing one that does not exist is no error.
    fs::remove_all(directory);
    fs::create_directory(directory);
    const std::string file = (directory / "QELTRA.CFG").string();
    // Each call starts the program anew, so it reads the settings file as the test last left it.
    const auto check = [&directory]() {
        return test::run_qeltra({"--check-settings", directory.string()});
    };

    process::Result run = check();
    // Without a started process, the code and output below would say nothing about the settings.
    ASSERT_NE(run.ending, process::Ending::not_started) << run.failure;
    EXPECT_EQ(run.code, 0) << "no file";
    EXPECT_EQ(run.output, file +
                              ": there is none, every setting is off\n"
                              "  precise-bearings = no\n  entry-checks = no\n"
                              "  grid-verbs = no\n  compact-replies = no\n  dx-verbs = no\n"
                              "  home = (none)\n"
                              "  country-file = /usr/share/hamradio-files/cty.dat\n");

    // The unnamed stream is closed at the end of this statement, so the whole file is on disk
    // before the next run. Binary mode keeps the CR LF as written. The report shows yes for Yes,
    // so neither letter case nor the CR spoils name or value.
    std::ofstream(file, std::ios::binary) << "# sound answers\r\nPRECISE-BEARINGS = Yes\r\n";
    run = check();
    EXPECT_EQ(run.code, 0) << "a good file";
    // The whole output is compared, so a problem line after the settings would fail this too.
    EXPECT_EQ(run.output, file +
                              "\n  precise-bearings = yes\n  entry-checks = no\n"
                              "  grid-verbs = no\n  compact-replies = no\n  dx-verbs = no\n"
                              "  home = (none)\n"
                              "  country-file = /usr/share/hamradio-files/cty.dat\n");

    // Both lines give the same value, so it is the repetition itself that is reported, not a
    // conflict.
    std::ofstream(file, std::ios::binary) << "entry-checks = yes\nentry-checks = yes\n";
    run = check();
    EXPECT_EQ(run.code, 1) << "a duplicate";
    EXPECT_NE(run.output.find("\nline 2: entry-checks again: this line counts, not line 1\n"),
              std::string::npos)
        << run.output;
    fs::remove_all(directory);
}

// With the dx verbs on, the report says what BR P finds in the country file, after the
// settings: how many countries and which edition, or why it can answer no call. The country
// file never changes the status, which is the settings file's.
TEST(CheckSettings, NamesTheCountryFileWhereBrPReadsIt) {
    const fs::path directory =
        fs::temp_directory_path() / ("qeltra-check-country-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directory(directory);
    // Land carries the version among its prefixes, while Isle has a star before its main prefix,
    // which keeps it out of the DXCC count. Land and Isle together therefore give 2 countries, 1
    // of the list.
    const std::string land = "Land:   05: 08: NA: 37.60: 91.87: 5.0: K:\n    K,=VER20240915;\n";
    const std::string isle = "Isle:   05: 08: NA: 37.60: 91.87: 5.0: *KI:\n    KI;\n";
    // Shared by every case, even the one with home = 1: a refused value is shown as (none).
    const std::string settings_lines =
        "  precise-bearings = no\n  entry-checks = no\n  grid-verbs = no\n"
        "  compact-replies = no\n  dx-verbs = yes\n  home = (none)\n  country-file = CTY.DAT\n";
    struct Case {
        std::string settings;
        std::string country_file;  // none when empty
        int status;
        std::string after_settings;
    };
    const Case cases[] = {
        {"dx-verbs = yes\ncountry-file = CTY.DAT\n", land + isle, 0,
         "country file CTY.DAT: 2 countries (1 of the DXCC list), version 20240915\n"},
        {"dx-verbs = yes\ncountry-file = CTY.DAT\n", "\xEF\xBB\xBF" + isle + isle, 0,
         "country file CTY.DAT: 2 countries (0 of the DXCC list)\n"},
        {"dx-verbs = yes\ncountry-file = CTY.DAT\n", "", 0,
         "country file CTY.DAT: there is none, so BR P answers no call\n"},
        {"dx-verbs = yes\ncountry-file = CTY.DAT\n", land + "Isle: 41:\n", 0,
         "country file CTY.DAT: wrong at line 3, so BR P answers no call\n"},
        {"dx-verbs = yes\ncountry-file = CTY.DAT\nhome = 1\n", land, 1,
         "country file CTY.DAT: 1 country (1 of the DXCC list), version 20240915\n"
         "line 3: home: the value is no locator of 2 to 10 characters, not used\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(directory / "QELTRA.CFG", std::ios::binary) << c.settings;
        // The file of the case before must go, or the case without a country file would find it.
        fs::remove(directory / "CTY.DAT");
        if (!c.country_file.empty()) {
            std::ofstream(directory / "CTY.DAT", std::ios::binary) << c.country_file;
        }
        const process::Result run = test::run_qeltra({"--check-settings", directory.string()});
        ASSERT_NE(run.ending, process::Ending::not_started) << run.failure;
        EXPECT_EQ(run.code, c.status) << c.settings;
        EXPECT_EQ(run.output,
                  (directory / "QELTRA.CFG").string() + "\n" + settings_lines + c.after_settings)
            << c.settings << c.country_file;
    }
    // Without the dx verbs, no line of it.
    std::ofstream(directory / "QELTRA.CFG", std::ios::binary) << "country-file = CTY.DAT\n";
    const process::Result off = test::run_qeltra({"--check-settings", directory.string()});
    // The settings list still has country-file with a hyphen, which this search does not match.
    EXPECT_EQ(off.output.find("country file"), std::string::npos) << off.output;
    fs::remove_all(directory);
}

// qeltra --prepare [DIR]: the index made where BR P reads a country file, kept while that file
// is unchanged, and used by the runs there as it is.
TEST(Prepare, MakesTheIndexWhereItIsNotUpToDate) {
    const fs::path directory =
        fs::temp_directory_path() / ("qeltra-prepare-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directory(directory);
    const auto prepare = [&directory] {
        return test::run_qeltra({"--prepare", directory.string()});
    };
    const std::string index = (directory / "QELTRA.IDX").string();
    process::Result run = prepare();
    ASSERT_NE(run.ending, process::Ending::not_started) << run.failure;
    EXPECT_EQ(run.code, 0);
    // With dx-verbs off there is nothing to prepare, which counts as success.
    EXPECT_EQ(run.output, index + ": not needed, dx-verbs is off\n");
    EXPECT_FALSE(fs::exists(index));

    std::ofstream(directory / "QELTRA.CFG", std::ios::binary)
        << "dx-verbs = yes\ncountry-file = CTY.DAT\n";
    run = prepare();
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.output, index +
                              ": not made, country file CTY.DAT: there is none, so BR P "
                              "answers no call\n");
    // The same description ends both the made and the up to date message, so the second must still
    // know counts and version.
    const std::string file =
        "country file CTY.DAT: 2 countries (1 of the DXCC list), version 20240915\n";
    std::ofstream(directory / "CTY.DAT", std::ios::binary)
        << "Land:   05: 08: NA: 37.60: 91.87: 5.0: K:\n    K,=VER20240915;\n"
           "Isle:   05: 08: NA: 37.60: 91.87: 5.0: *KI:\n    KI;\n";
    run = prepare();
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output, index + ": made, " + file);
    // Compared again after the second prepare and the BR P run, to show that neither wrote the
    // index.
    const auto made = fs::last_write_time(index);
    run = prepare();
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output, index + ": up to date, " + file);
    // A run of BR P there answers from the index as it is.
    ASSERT_EQ(test::run_qeltra({"@7", "[N0CALL]", "*P", "K1ABC", "JO65FR"}, directory).code, 0);
    // The key @7 names the reply file 7.OUT. Binary mode keeps the CR that getline leaves at the
    // end of the line.
    std::ifstream reply(directory / "7.OUT", std::ios::binary);
    std::string first_line;
    std::getline(reply, first_line);
    // K1ABC is found by its prefix K; continent and zones come from the Land record.
    EXPECT_EQ(first_line, "K1ABC: Land (K), NA, CQ 05, ITU 08\r");
    EXPECT_EQ(fs::last_write_time(index), made);
    // A country file written again is another.
    fs::last_write_time(directory / "CTY.DAT",
                        fs::last_write_time(directory / "CTY.DAT") + std::chrono::seconds(2));
    // The content is the same as before, so the changed file time alone makes the index out of
    // date.
    run = prepare();
    EXPECT_EQ(run.output, index + ": made, " + file);
    std::ofstream(directory / "CTY.DAT", std::ios::binary) << "Land: 41:\n";
    // The index made earlier does not stand in for a country file that has become unreadable.
    run = prepare();
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.output, index +
                              ": not made, country file CTY.DAT: wrong at line 1, so BR P "
                              "answers no call\n");
    // Windows does not delete a file that is still open, so the reply is closed before the
    // directory goes.
    reply.close();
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
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // run.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const process::Result run = test::run_qeltra({"--check-settings", directory.string()});
    EXPECT_EQ(run.ending, process::Ending::exited);
    // Unlike a missing settings file, one that cannot be used is a problem.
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
