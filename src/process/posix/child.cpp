// SPDX-License-Identifier: GPL-3.0-or-later
// The child of a run: vfork, then the child makes itself the program's process (its signals,
// its group, its limits, its descriptors, its directory) and calls execve. All it needs is made
// before vfork, so that the child itself only makes system calls, and writes nothing of the
// memory it shares with the caller until it has become the program. vfork, not fork: the
// caller's pages are not copied, nor copied again as the caller writes them while the child
// runs, which is a good part of what a one-shot start of the gateway costs.
//
// On Linux the child asks for SIGKILL at its parent's death before it becomes the program.
#include "process/posix/child.h"

#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>

#include "process/process.h"
#include "process/system_error.h"

namespace qeltra::process::posix {

namespace {

// The step of the child that failed, as its report names it.
enum Step : int { ENTER = 1, RUN = 2, LIMIT = 3 };

[[noreturn]] void report_and_leave(int report, Step step, int error) {
    const Report message{step, error};
    [[maybe_unused]] const ssize_t written = ::write(report, message.data(), sizeof message);
    ::_exit(CANNOT_RUN);
}

// Closes every descriptor above the standard ones but `keep`, which is closed on exec.
void close_others(int keep, int highest) {
#ifdef __linux__
    const auto first = static_cast<unsigned>(STDERR_FILENO + 1);
    const auto kept = static_cast<unsigned>(keep);
    if ((kept == first || ::close_range(first, kept - 1, 0) == 0) &&
        ::close_range(kept + 1, ~0U, 0) == 0) {
        return;
    }
#endif
    for (int fd = STDERR_FILENO + 1; fd <= highest; ++fd) {
        if (fd != keep) {
            ::close(fd);
        }
    }
}

// In the child, with every signal blocked: a signal the caller handles would run the caller's
// handler in memory the child shares with it, so each such signal is made default before any
// comes in; SIGPIPE and SIGXFSZ, which a caller may ignore (the gateway ignores SIGPIPE), are the
// program's own business again.
void default_signals() {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) != 0) {
            continue;  // one the C library keeps for itself
        }
        const bool handled = (action.sa_flags & SA_SIGINFO) != 0 ||
                             (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
        if (handled || signal == SIGPIPE || signal == SIGXFSZ) {
            ::sigaction(signal, &default_action, nullptr);
        }
    }
}

// On Linux the program is sent SIGKILL when the caller dies, however it dies (the kernel means
// the caller's thread that started it: process.h). A caller killed while the child was being
// made is gone before the request: the child has been given to another parent then, and leaves,
// as the signal would have ended it; no one reads its report.
void end_with_parent(pid_t parent) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, static_cast<unsigned long>(SIGKILL));
    if (::getppid() != parent) {
        ::_exit(CANNOT_RUN);
    }
#else
    static_cast<void>(parent);
#endif
}

// The file size limit of the plan, and no core file; the child leaves with its report when
// they cannot be set.
void set_file_limits(const ChildPlan& plan) {
    const rlimit file_size{plan.file_size_limit, plan.file_size_limit};
    const rlimit no_core{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &file_size) != 0 || ::setrlimit(RLIMIT_CORE, &no_core) != 0) {
        report_and_leave(plan.report, LIMIT, errno);
    }
}

// The plan's descriptors in the places of the standard ones, and no other open but the report.
void place_descriptors(const ChildPlan& plan) {
    ::dup2(plan.input, STDIN_FILENO);
    if (plan.output >= 0) {
        ::dup2(plan.output, STDOUT_FILENO);
    }
    if (plan.error >= 0) {
        ::dup2(plan.error, STDERR_FILENO);
    }
    if (plan.output_with_error) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    close_others(plan.report, plan.highest_descriptor);
}

[[noreturn]] void become_program(const ChildPlan& plan) {
    end_with_parent(plan.parent);
    if (plan.own_group) {
        ::setpgid(0, 0);
    }
    default_signals();
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    if (plan.limit_files) {
        set_file_limits(plan);
    }
    place_descriptors(plan);
    if (plan.directory != nullptr && ::chdir(plan.directory) != 0) {
        report_and_leave(plan.report, ENTER, errno);
    }
    ::execve(plan.program, plan.argv, plan.environment);
    report_and_leave(plan.report, RUN, errno);
}

}  // namespace

pid_t start_child(const ChildPlan& plan) {
    sigset_t all;
    sigfillset(&all);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    // The child makes system calls only and leaves by execve or _exit (become_program), which
    // the analyser cannot see through.
    const pid_t child = ::vfork();  // NOLINT(clang-analyzer-security.insecureAPI.vfork)
    if (child == 0) {
        become_program(plan);  // NOLINT(clang-analyzer-unix.Vfork)
    }
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return child;
}

std::optional<std::string> reported_failure(const std::string& report, const std::string& program,
                                            const std::string& directory) {
    Report step_and_error{};
    if (report.size() != sizeof step_and_error) {
        return std::nullopt;
    }
    std::memcpy(step_and_error.data(), report.data(), report.size());
    const bool entering = step_and_error[0] == ENTER;
    return std::string(entering                     ? "cannot enter "
                       : step_and_error[0] == LIMIT ? "cannot limit the files of "
                                                    : "cannot run ") +
           (entering ? directory : program) + ": " + system_error_text(step_and_error[1]);
}

}  // namespace qeltra::process::posix
