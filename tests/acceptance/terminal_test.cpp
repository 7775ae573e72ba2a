// SPDX-License-Identifier: GPL-3.0-or-later
// The console on a real terminal: the program runs on a pseudo-terminal that this test plays,
// answering the cursor-position request (ESC [ 6 n) as a terminal would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "scenario.h"

namespace qeltra::test {
namespace {

struct TerminalRun {
    std::string output;  // everything the program wrote to the terminal
    int exit_status = -1;
};

// Runs the program with its standard streams and controlling terminal on a new pseudo-terminal.
// `cursor` is the "row;column" the terminal reports, or nullopt for one that never answers.
TerminalRun run_on_terminal(const std::string& command, const WorkingDirectory& work,
                            std::optional<std::string> cursor) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    const std::string slave_name = ::ptsname(master);
    std::vector<std::string> words = command_words(QELTRA_PROGRAM, {command});
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const int slave = ::open(slave_name.c_str(), O_RDWR);  // becomes the controlling tty
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::close(master);
        if (::chdir(work.path().c_str()) != 0) {
            ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalRun run;
    bool answered = false;
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) {
            break;  // the program has hung: the exit status below shows it
        }
        char buffer[512];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;  // EIO: the program has closed the terminal
        }
        run.output.append(buffer, static_cast<std::size_t>(got));
        if (cursor && !answered && run.output.find("\x1b[6n") != std::string::npos) {
            const std::string report = "\x1b[" + *cursor + "R";
            EXPECT_EQ(::write(master, report.data(), report.size()),
                      static_cast<ssize_t>(report.size()));
            answered = true;
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Terminal, NormalRunPutsTheCursorBack) {
    WorkingDirectory work;
    const TerminalRun on_row_7 = run_on_terminal("@7 [U] *I", work, "7;3");
    EXPECT_EQ(on_row_7.exit_status, 0);
    EXPECT_EQ(on_row_7.output, "\x1b[6n\x1b[7;3H");
    // A cursor on row 24 is put back on row 25.
    const TerminalRun on_row_24 = run_on_terminal("@7 [U] *I", work, "24;5");
    EXPECT_EQ(on_row_24.output, "\x1b[6n\x1b[25;5H");
}

TEST(Terminal, FailureLineStandsAtRow12Column12) {
    WorkingDirectory work;
    std::filesystem::create_directory(work.path() / "QELTRA.REP");  // a help file that is no file
    const TerminalRun run = run_on_terminal("@7 [U] *H", work, "24;1");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output,
              "\x1b[6n\x1b[2J\x1b[12;12HExecution Error # 75  Path/File access error\r\n"
              "\a\x1b[25;1H");
}

TEST(Terminal, SilentTerminalIsGivenUpOnAndTheRunAnswers) {
    WorkingDirectory work;
    const TerminalRun run = run_on_terminal("@7 [U] *I", work, std::nullopt);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, "\x1b[6n");  // no cursor to put back
    EXPECT_TRUE(std::filesystem::exists(work.path() / "7.OUT"));
}

}  // namespace
}  // namespace qeltra::test
