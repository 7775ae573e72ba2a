// SPDX-License-Identifier: GPL-3.0-or-later
// The process module with a probe program: what a run is given (its command line, an empty
// environment, no descriptor of the caller's), what it captures, that the time limit ends the
// whole run, a grandchild and a program that has closed its output included, and that a run
// ends with a caller that is killed. What leaves a run's process group is ended in a process
// that asks for it (containment_test.cpp); this one never does.
#include "process/process.h"

#include <gtest/gtest.h>

#include "process/probe_runs.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qeltra::process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Short, for the runs that are meant to be ended at it.
constexpr std::chrono::milliseconds SHORT_LIMIT = 1s;

using test::is_gone;
using test::own_process_id;
using test::probe;

TEST(Process, CapturesWhatItIsToldToAndSaysHowTheRunEnded) {
    const struct {
        Output output;
        std::string captured_output;
        std::string captured_error;
    } cases[] = {
        {Output::discarded, "", "an-error"},
        {Output::captured, "out", "an-error"},
        {Output::with_error, "", "outan-error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captured_error);
        Command command = probe({"write", "an-error"});
        command.output = c.output;
        const Result result = run(command);
        EXPECT_EQ(result.ending, Ending::exited);
        EXPECT_EQ(result.code, 3);
        EXPECT_EQ(result.output, c.captured_output);
        EXPECT_EQ(result.error, c.captured_error);
        EXPECT_EQ(result.failure, "");
    }

    Command command = probe({"write", "0123456789"});
    command.capture_limit = 4;
    EXPECT_EQ(run(command).error, "0123") << "what is beyond the limit is dropped";
}

TEST(Process, GivesTheProgramAnEmptyEnvironment) {
#ifdef _WIN32
    ASSERT_NE(::SetEnvironmentVariableA("QELTRA_PROCESS_TEST", "leaked"), 0);
#else
    ASSERT_EQ(::setenv("QELTRA_PROCESS_TEST", "leaked", 1), 0);
#endif
    const Result result = run(probe({"environment"}));
    EXPECT_EQ(result.ending, Ending::exited);
    EXPECT_EQ(result.code, 0) << result.failure;
    // Wine gives every process variables of its own, where Windows gives none.
    std::istringstream lines(result.error);
    std::string given;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("WINE") && !line.starts_with("SystemDrive=") &&
            !line.starts_with("SystemRoot=")) {
            given += line + "\n";
        }
    }
    EXPECT_EQ(given, "");
}

TEST(Process, EndsTheWholeRunAtTheTimeLimit) {
    // A program that has closed its output is still waited for only up to the limit.
    Command quiet = probe({"quiet"});
    quiet.time_limit = SHORT_LIMIT;
    EXPECT_EQ(run(quiet).ending, Ending::timed_out);

    // A grandchild that holds the run's standard error is ended with it.
    // Named for this test process, so that test runs at once do not share it.
    const fs::path id_file = fs::temp_directory_path() /
                             ("qeltra-process-test-grandchild-" + std::to_string(own_process_id()));
    fs::remove(id_file);
    Command command = probe({"grandchild", id_file.string()});
    command.time_limit = SHORT_LIMIT;
    EXPECT_EQ(run(command).ending, Ending::timed_out);
    long grandchild = -1;
    std::ifstream(id_file) >> grandchild;
    fs::remove(id_file);
    ASSERT_GT(grandchild, 0) << "the probe started no grandchild";
    EXPECT_TRUE(is_gone(grandchild)) << "the grandchild outlived the run";
}

TEST(Process, SaysWhyAProgramCannotRun) {
    const fs::path missing = fs::temp_directory_path() / "qeltra-process-test-missing";
    Command command = probe({"sleep"});
    command.program = missing.string();
    const Result result = run(command);
#ifdef _WIN32
    EXPECT_EQ(result.ending, Ending::not_started);
#else
    EXPECT_EQ(result.ending, Ending::exited);
    EXPECT_EQ(result.code, CANNOT_RUN);
#endif
    EXPECT_EQ(result.failure.rfind("cannot run " + missing.string(), 0), 0U) << result.failure;

#ifndef _WIN32
    Command elsewhere = probe({"sleep"});
    elsewhere.directory = missing.string();
    const Result entering = run(elsewhere);
    EXPECT_EQ(entering.code, CANNOT_RUN);
    EXPECT_EQ(entering.failure, "cannot enter " + missing.string() + ": No such file or directory");
#endif
}

// A caller killed as kill -9 kills (TerminateProcess on Windows), with no chance to end its run,
// takes the run with it. The caller is a probe that runs a sleeping one.
TEST(Process, EndsTheRunWhenItsCallerIsKilled) {
#if !defined(_WIN32) && !defined(__linux__)
    GTEST_SKIP() << "this system has no signal for a parent's death";
#endif
    const fs::path id_file = test::fresh_file("runner");
    std::vector<std::string> arguments{"runner", id_file.string()};
    const std::vector<std::string> sleeper = test::probe_words({"sleep"});
    arguments.insert(arguments.end(), sleeper.begin(), sleeper.end());
    Command command = probe(arguments);
    command.time_limit = 1min;
    Process caller(command);
    const std::vector<long> run = test::numbers_written_in(id_file);
    fs::remove(id_file);
    ASSERT_EQ(run.size(), 1U) << "the caller said no run";
    ASSERT_GT(run[0], 0) << "the caller started no run";
    ASSERT_TRUE(test::is_there(run[0])) << "the run ended before its caller was killed";
#ifdef _WIN32
    constexpr DWORD KILLED = 9;
    const HANDLE handle = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(caller.id()));
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(::TerminateProcess(handle, KILLED), 0);
    ::CloseHandle(handle);
#else
    ASSERT_EQ(::kill(static_cast<pid_t>(caller.id()), SIGKILL), 0);
#endif
    EXPECT_TRUE(is_gone(run[0])) << "the run outlived its caller";
    const Result killed = caller.finish();
#ifdef _WIN32
    EXPECT_EQ(killed.code, KILLED) << "the caller was not the one killed";
#else
    EXPECT_EQ(killed.ending, Ending::signalled);
    EXPECT_EQ(killed.code, SIGKILL) << "the caller was not the one killed";
#endif
}

#ifndef _WIN32
// A process that has not asked to contain its runs' descendants keeps what else it has: a child
// of its own is no concern of a run's end.
TEST(Process, LeavesTheCallersOwnChildrenAlone) {
    const pid_t own = ::fork();
    if (own == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(own, 0);
    EXPECT_EQ(run(probe({"write", "x"})).ending, Ending::exited);
    siginfo_t info{};
    EXPECT_EQ(::waitid(P_PID, static_cast<id_t>(own), &info, WEXITED | WNOHANG | WNOWAIT), 0);
    EXPECT_EQ(info.si_pid, 0) << "the caller's own child was ended";
    ::kill(own, SIGKILL);
    ::waitpid(own, nullptr, 0);
}

// A run with a file size limit writes no more than that to a file and is ended by SIGXFSZ, even
// when the caller ignores that signal; it gets no core file; a run without one keeps the
// caller's limits.
TEST(Process, BoundsTheBytesAProgramWritesToAFile) {
    const fs::path filled = fs::temp_directory_path() /
                            ("qeltra-process-test-filled-" + std::to_string(own_process_id()));
    constexpr std::uint64_t LIMIT = 100'000;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    Command command = probe({"fill", filled.string()});
    command.file_size_limit = LIMIT;
    const Result result = run(command);
    ::sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_EQ(result.ending, Ending::signalled) << result.failure << result.error;
    EXPECT_EQ(result.code, SIGXFSZ);
    EXPECT_EQ(fs::file_size(filled), LIMIT);
    fs::remove(filled);

    Command limits = probe({"limits"});
    limits.file_size_limit = LIMIT;
    EXPECT_EQ(run(limits).error, "100000 100000 0 0");
    rlimit size{};
    rlimit core{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &size), 0);
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    const auto text = [](rlim_t limit) {
        return limit == RLIM_INFINITY ? std::string("unlimited") : std::to_string(limit);
    };
    EXPECT_EQ(run(probe({"limits"})).error, text(size.rlim_cur) + " " + text(size.rlim_max) + " " +
                                                text(core.rlim_cur) + " " + text(core.rlim_max));
}

TEST(Process, GivesTheProgramNoDescriptorOfTheCallers) {
    if (!std::string(QELTRA_EMULATOR).empty()) {
        GTEST_SKIP() << "the emulator keeps descriptors of its own";
    }
    // Opened as a careless caller would, without close-on-exec.
    const int left_open = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(left_open, 0);
    const Result result = run(probe({"descriptors"}));
    ::close(left_open);
    EXPECT_EQ(result.ending, Ending::exited);
    EXPECT_EQ(result.error, "") << "descriptors open in the program";
}

volatile std::sig_atomic_t stop_flag = 0;

extern "C" void set_stop_flag(int /*signal*/) {
    stop_flag = 1;
}

// A stop flag set by a signal ends the whole run at once, long before its time limit: the
// signal cuts the wait short; one set before the wait is seen too.
TEST(Process, EndsTheWholeRunWhenAStopSignalSetsItsFlag) {
    struct sigaction action {};
    action.sa_handler = set_stop_flag;  // no SA_RESTART, as the gateway's own
    sigemptyset(&action.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);

    const fs::path id_file = fs::temp_directory_path() /
                             ("qeltra-process-test-stopped-" + std::to_string(own_process_id()));
    fs::remove(id_file);
    Command command = probe({"grandchild", id_file.string()});
    command.time_limit = std::chrono::minutes(10);
    command.stop = &stop_flag;
    stop_flag = 0;
    const pthread_t caller = ::pthread_self();
    std::thread stopper([&] {
        for (int tries = 0; tries < 500 && !fs::exists(id_file); ++tries) {
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(50ms);  // the id is written whole
        ::pthread_kill(caller, SIGUSR1);
    });
    const Result result = run(command);
    stopper.join();
    EXPECT_EQ(result.ending, Ending::stopped);
    long grandchild = -1;
    std::ifstream(id_file) >> grandchild;
    fs::remove(id_file);
    ASSERT_GT(grandchild, 0) << "the probe started no grandchild";
    EXPECT_TRUE(is_gone(grandchild)) << "the grandchild outlived the run";

    Command again = probe({"sleep"});
    again.time_limit = std::chrono::minutes(10);
    again.stop = &stop_flag;  // still set
    EXPECT_EQ(run(again).ending, Ending::stopped);
    ::sigaction(SIGUSR1, &before, nullptr);
}
#endif

}  // namespace
}  // namespace qeltra::process
