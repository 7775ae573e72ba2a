// SPDX-License-Identifier: GPL-3.0-or-later
// The runs in progress, and what ended runs left. On Linux a process that contains its runs'
// descendants is a child subreaper, which ends every child that is not a run as each run ends:
// it finds them in /proc.
#include "process/posix/runs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "process/posix/descriptor.h"
#include "process/process.h"

namespace qeltra::process {

namespace posix {

namespace {

using Clock = std::chrono::steady_clock;

// The runs of this process still in progress, which the end of another run leaves alone, and
// the process that contains its runs' descendants (a process forked from it has another number,
// and does not). One lock for both, held from before a run starts until it is in the list and
// while the end of a run looks for what the runs left, so that a run just started is never
// taken for something left behind.
struct Runs {
    std::mutex lock;
    std::vector<pid_t> in_progress;
    pid_t contained = -1;
};

Runs& runs() {
    static Runs all;
    return all;
}

#ifdef __linux__

// How long the end of a run waits at the most for what it ends besides the run: SIGKILL ends a
// process within milliseconds, unless the kernel holds it in an uninterruptible wait (a hung
// network file system, say), and then the next run's end looks again.
constexpr std::chrono::seconds ESCAPEE_WAIT{1};

// Whether the process has any child, looked at without collecting one. Most often the run just
// collected was its only one, and then /proc is not read at all.
bool has_children() {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// The parent of process `pid`, from /proc/PID/stat, or -1: its fourth field, after the
// program's name in parentheses, which may hold any character but ends at the last ')'. The
// name is short, so the line's first bytes hold it, and nothing after it is in parentheses.
pid_t parent_of(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const Descriptor stat(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::array<char, 256> text{};
    const ssize_t got = stat.get() < 0 ? -1 : ::read(stat.get(), text.data(), text.size());
    const std::string_view line(text.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
    constexpr std::size_t PARENT_AFTER_NAME = 4;  // ") S 1234 ..."
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string_view::npos || name_end + PARENT_AFTER_NAME >= line.size()) {
        return -1;
    }
    const std::string_view field = line.substr(name_end + PARENT_AFTER_NAME);
    pid_t parent = -1;
    std::from_chars(field.data(), field.data() + field.size(), parent);
    return parent;
}

// The children of this process but the runs `in_progress`, among the processes /proc shows to
// this user.
std::vector<pid_t> other_children(const std::vector<pid_t>& in_progress) {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        pid_t pid = 0;
        const auto [after, problem] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (problem == std::errc() && after == name.data() + name.size() &&
            std::ranges::find(in_progress, pid) == in_progress.end() && parent_of(pid) == self) {
            children.push_back(pid);
        }
    }
    return children;
}

// Collects each of `ended`, children of this process sent SIGKILL; false when one is still there
// at `deadline`.
bool collect(std::vector<pid_t> ended, Clock::time_point deadline) {
    while (true) {
        std::erase_if(ended, [](pid_t pid) {
            int status = 0;
            const pid_t got = ::waitpid(pid, &status, WNOHANG);
            return got == pid || (got < 0 && errno == ECHILD);
        });
        if (ended.empty()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(EXIT_CHECK_MS));
    }
}

// Ends every child of this process that is not a run in progress, and any process group it
// leads, and collects them: in a process whose only children are runs, they are what runs left
// behind. Their own children come to this process as they end (it is a subreaper), and the next
// look finds those.
void end_escapees(const std::vector<pid_t>& in_progress) {
    const auto deadline = Clock::now() + ESCAPEE_WAIT;
    while (has_children() && Clock::now() < deadline) {
        const std::vector<pid_t> escapees = other_children(in_progress);
        if (escapees.empty()) {
            return;
        }
        for (const pid_t escapee : escapees) {
            // Until it is collected its number names it, and no process group but one it made.
            ::kill(-escapee, SIGKILL);
            ::kill(escapee, SIGKILL);
        }
        if (!collect(escapees, deadline)) {
            return;
        }
    }
}

#endif

}  // namespace

pid_t start_run(const ChildPlan& plan) {
    Runs& all = runs();
    std::unique_lock<std::mutex> starting(all.lock);
    all.in_progress.reserve(all.in_progress.size() + 1);  // what may throw, before the start
    const pid_t child = start_child(plan);
    const int error = errno;
    if (child >= 0) {
        all.in_progress.push_back(child);
    }
    starting.unlock();
    errno = error;
    return child;
}

void retire(pid_t ended) noexcept {
    try {
        Runs& all = runs();
        const std::lock_guard<std::mutex> held(all.lock);
        const auto at = std::ranges::find(all.in_progress, ended);
        if (at != all.in_progress.end()) {
            all.in_progress.erase(at);
        }
#ifdef __linux__
        if (all.contained == ::getpid()) {
            end_escapees(all.in_progress);
        }
#endif
    } catch (...) {  // NOLINT(bugprone-empty-catch): see runs.h
    }
}

}  // namespace posix

bool contain_descendants() {
#ifdef __linux__
    // Without /proc the children it would be given could not be found, and would stay zombies.
    if (::access("/proc/self/stat", R_OK) != 0 ||
        ::prctl(PR_SET_CHILD_SUBREAPER, static_cast<unsigned long>(1)) != 0) {
        return false;
    }
    posix::Runs& all = posix::runs();
    const std::lock_guard<std::mutex> held(all.lock);
    all.contained = ::getpid();
    return true;
#else
    return false;
#endif
}

}  // namespace qeltra::process
