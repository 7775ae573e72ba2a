// SPDX-License-Identifier: GPL-3.0-or-later
// What only Windows asks of the program: names that are devices or no plain file names, the
// command line as the host wrote it, a session file replaced while it exists, a directory where
// a file should be, and two runs of one key at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenario.h"

namespace qeltra::test {
namespace {

namespace fs = std::filesystem;

const std::string BAD_NAME_LOG =
    "*** Qeltra *** Execution error # 64\r\n\r\n\r\n" + std::string(66, '-') + "\r\n";

TEST(WindowsNames, DevicesAndOddNamesAreRefusedBeforeAnyFileIsTouched) {
    for (const std::string key : {"NUL", "nul", "CON", "PRN", "AUX", "COM1", "com9", "LPT1", "LPT9",
                                  "C:", "A:B", "A<B", "A>B", "A|B", "A?B", "A\"B",
                                  "A\x01"
                                  "B"}) {
        SCOPED_TRACE(key);
        WorkingDirectory work;
        const ProgramResult result =
            run_program(QELTRA_PROGRAM, {"@" + key + " [U] *M"}, work.path());
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error, "Execution Error # 64  Bad file name\n");
        const auto files = files_in(work.path());
        EXPECT_EQ(files.size(), 1U);
        EXPECT_EQ(read_file(work.path() / "ERROR.LOG"), BAD_NAME_LOG);
    }
    // Names that only look like devices are plain files.
    for (const std::string key : {"COM0", "COM10", "NULL", "CONX", "A."}) {
        SCOPED_TRACE(key);
        WorkingDirectory work;
        EXPECT_EQ(run_program(QELTRA_PROGRAM, {"@" + key + " [U] *M"}, work.path()).exit_status, 0);
        EXPECT_TRUE(fs::exists(work.path() / (key + ".ASK")));
        EXPECT_TRUE(fs::exists(work.path() / (key + ".OUT")));
    }
}

TEST(WindowsCommandLine, KeepsBlanksTabsAndQuotesAsTheHostWroteThem) {
    WorkingDirectory work;
    const std::string caller = "A\"B  \t C\\\"D";
    ASSERT_EQ(run_program(QELTRA_PROGRAM, {"@7  [" + caller + "]   *Q"}, work.path()).exit_status,
              0);
    const auto lines = crlf_lines(read_file(work.path() / "7.OUT"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "All " + caller +
                            "'s Bearing/Range input for this session has been cleared from memory");
}

TEST(WindowsFiles, SessionFileIsReplacedWhileItExists) {
    WorkingDirectory work;
    ASSERT_EQ(run_program(QELTRA_PROGRAM, {"@7 [U] *D"}, work.path()).exit_status, 0);
    ASSERT_EQ(run_program(QELTRA_PROGRAM, {"@7 [U] *1 10 20"}, work.path()).exit_status, 0);
    ASSERT_EQ(run_program(QELTRA_PROGRAM, {"@7 [U] *2 30 40"}, work.path()).exit_status, 0);
    EXPECT_EQ(read_file(work.path() / "7.ASK"), "7\r\nU\r\nD\r\n10\r\n20\r\n30\r\n40\r\n");
    EXPECT_EQ(files_in(work.path()).size(), 2U) << "only 7.ASK and 7.OUT";
}

TEST(WindowsFiles, DirectoryWhereAFileShouldBeIsAnAccessError) {
    for (const std::string name : {"7.OUT", "7.ASK", "QELTRA.REP"}) {
        SCOPED_TRACE(name);
        WorkingDirectory work;
        fs::create_directory(work.path() / name);
        const std::string request = name == "7.ASK" ? "*M" : name == "7.OUT" ? "*I" : "*H";
        const ProgramResult result =
            run_program(QELTRA_PROGRAM, {"@7 [U] " + request}, work.path());
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error, "Execution Error # 75  Path/File access error\n");
        EXPECT_TRUE(fs::is_directory(work.path() / name));
    }
}

// A user who sends a line entry twice: both runs answer, and the session file is one of the
// two whole files, never a mixture or a failure. Wine does not replace and delete open files
// as Windows does, so under wine this test is run but does not decide the build.
TEST(WindowsAtOnce, TwoRunsOfOneKey) {
    WorkingDirectory work;
    const std::string header = "7\r\nU\r\nD\r\n";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        write_file(work.path() / "7.ASK", header);
        StartedProgram first = start_program(QELTRA_PROGRAM, {"@7 [U] *1 10 20"}, work.path());
        StartedProgram second = start_program(QELTRA_PROGRAM, {"@7 [U] *1 10 20"}, work.path());
        const ProgramResult first_ended = finish_program(first);
        const ProgramResult second_ended = finish_program(second);
        EXPECT_EQ(first_ended.standard_error, "");
        EXPECT_EQ(second_ended.standard_error, "");
        EXPECT_EQ(first_ended.exit_status, 0);
        EXPECT_EQ(second_ended.exit_status, 0);
        EXPECT_EQ(read_file(work.path() / "7.ASK"), header + "10\r\n20\r\n\r\n\r\n");
        const auto files = files_in(work.path());
        EXPECT_EQ(files.size(), 2U) << "only 7.ASK and 7.OUT";
    }
}

}  // namespace
}  // namespace qeltra::test
