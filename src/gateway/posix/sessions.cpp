// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of sessions.h: a forked process for each piece of work.
#include "gateway/system/sessions.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <exception>

#include "process/system_error.h"

namespace qeltra::gateway {

namespace {

// How often the stopped listener looks whether its sessions have ended.
constexpr int END_CHECK_MS = 50;

// Runs the work in the child and ends the child with its status, whatever happens: nothing of
// the loop's may run in a session process after its work.
[[noreturn]] void run_in_child(const std::function<int()>& work,
                               const std::vector<StreamHandle>& loop_handles) {
    for (const StreamHandle handle : loop_handles) {
        close(static_cast<int>(handle));
    }
    int status = 1;
    try {
        status = work();
    } catch (const std::exception&) {
        status = 1;
    }
    _exit(status);
}

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): the Windows half moves it to its thread
std::optional<ApartId> start_apart(std::function<int()> work,
                                   std::optional<StreamHandle> connection,
                                   const std::vector<StreamHandle>& loop_handles,
                                   std::string& problem) {
    const pid_t child = fork();
    if (child == 0) {
        run_in_child(work, loop_handles);
    }
    if (child < 0) {
        problem = process::system_error_text(errno);
        return std::nullopt;
    }
    if (connection) {
        close(static_cast<int>(*connection));
    }
    return child;
}

std::vector<ApartId> reap_apart() {
    std::vector<ApartId> ended;
    pid_t child = 0;
    while ((child = waitpid(-1, nullptr, WNOHANG)) > 0) {
        ended.push_back(child);
    }
    return ended;
}

std::size_t stop_apart(const std::vector<ApartId>& running,
                       std::chrono::steady_clock::time_point deadline) {
    std::vector<ApartId> left = running;
    for (const ApartId child : left) {
        kill(static_cast<pid_t>(child), SIGTERM);
    }
    const auto forget_ended = [&left] {
        for (const ApartId ended : reap_apart()) {
            std::erase(left, ended);
        }
    };
    forget_ended();
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        poll(nullptr, 0, END_CHECK_MS);
        forget_ended();
    }
    for (const ApartId child : left) {
        kill(static_cast<pid_t>(child), SIGKILL);
        while (waitpid(static_cast<pid_t>(child), nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return left.size();
}

}  // namespace qeltra::gateway
