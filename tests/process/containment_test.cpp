// SPDX-License-Identifier: GPL-3.0-or-later
// A process that contains its runs' descendants (Linux): what a run leaves outside its process
// group, a child that called setsid and that child's own in a group of its own, is ended and
// collected by the time the run's end returns, whether the run ended by itself or at its time
// limit; a run still in progress is left alone. Every test asks for it, and this process keeps
// it from then on: none of its children is anything but a run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "process/probe_runs.h"
#include "process/process.h"

namespace qeltra::process {
namespace {

using namespace std::chrono_literals;
using test::probe;

// Each of `escapees` ended and collected by now; one that is not is ended here, so that no test
// leaves a process behind.
void expect_gone_now(const std::vector<long>& escapees) {
    for (const long escapee : escapees) {
        const bool gone = ::kill(static_cast<pid_t>(escapee), 0) != 0 && errno == ESRCH;
        EXPECT_TRUE(gone) << escapee << " outlived the run";
        if (!gone) {
            ::kill(static_cast<pid_t>(escapee), SIGKILL);
        }
    }
}

// Asks for containment; under qemu-user, which does not pass the subreaper request on to the
// kernel, the test is skipped, saying so. Anywhere else it must be had.
#define ASSERT_CONTAINED()                                                                \
    do {                                                                                  \
        if (!contain_descendants()) {                                                     \
            if (!std::string_view(QELTRA_EMULATOR).empty()) {                             \
                GTEST_SKIP() << "containment is not to be had under " << QELTRA_EMULATOR; \
            }                                                                             \
            FAIL() << "contain_descendants() refused on Linux";                           \
        }                                                                                 \
    } while (false)

// Runs the probe that starts escapees, ending as `then` says ("exit" or "sleep"), and returns
// how it ended and the escapees' ids. A probe that sleeps is ended at a time limit of 1 s; one
// that exits does so by itself, however long a slow machine takes to start the escapees.
std::vector<long> escapees_of_run(const std::string& then, Ending& ending) {
    const std::filesystem::path id_file = test::fresh_file("escapees");
    Command command = probe({"escapee", id_file.string(), then});
    command.time_limit = then == "sleep" ? std::chrono::milliseconds(1s) : 1min;
    ending = run(command).ending;
    std::vector<long> ids = test::numbers_written_in(id_file);
    std::filesystem::remove(id_file);
    return ids;
}

TEST(Containment, EndsWhatARunLeftOutsideItsProcessGroup) {
    ASSERT_CONTAINED();
    const struct {
        std::string then;
        Ending ending;
    } cases[] = {{"exit", Ending::exited}, {"sleep", Ending::timed_out}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        Ending ending = Ending::not_started;
        const std::vector<long> escapees = escapees_of_run(c.then, ending);
        EXPECT_EQ(ending, c.ending);
        ASSERT_EQ(escapees.size(), 2U) << "the probe started no escapees";
        expect_gone_now(escapees);
        siginfo_t info{};
        EXPECT_NE(::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT), 0)
            << "a child is left: "
            << (info.si_pid == 0 ? std::string("one still going")
                                 : "the ended " + std::to_string(info.si_pid));
    }
}

TEST(Containment, LeavesARunInProgressAlone) {
    ASSERT_CONTAINED();
    Command sleeper = probe({"sleep"});
    sleeper.time_limit = 1min;
    const Process going(sleeper);
    ASSERT_GT(going.id(), 0);
    Ending ending = Ending::not_started;
    const std::vector<long> escapees = escapees_of_run("exit", ending);
    ASSERT_EQ(escapees.size(), 2U) << "the probe started no escapees";
    expect_gone_now(escapees);
    siginfo_t info{};
    EXPECT_EQ(::waitid(P_PID, static_cast<id_t>(going.id()), &info, WEXITED | WNOHANG | WNOWAIT),
              0);
    EXPECT_EQ(info.si_pid, 0) << "the run in progress was ended";
}

}  // namespace
}  // namespace qeltra::process
