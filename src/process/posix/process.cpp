// SPDX-License-Identifier: GPL-3.0-or-later
// A run on POSIX, from the caller's side: what the child is given (its argv, its standard
// descriptors, the pipes the caller reads), its start (child.h) in a process group of its own,
// and the reading of its pipes, every wait against the run's deadline, until it has ended.
#include "process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "process/posix/child.h"
#include "process/posix/descriptor.h"
#include "process/posix/runs.h"
#include "process/system_error.h"

namespace qeltra::process {

namespace {

using Clock = std::chrono::steady_clock;
using posix::ChildPlan;
using posix::Descriptor;

// A pipe whose two ends are closed on exec; false when the system has none to give.
bool make_pipe(Descriptor& read_end, Descriptor& write_end) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return false;
    }
    read_end.reset(ends[0]);
    write_end.reset(ends[1]);
    return true;
}

// Moves a descriptor above the three standard ones, so that placing one of them in the child
// cannot close another that is still to be placed (a caller started with one of them closed).
void above_standard(Descriptor& descriptor) {
    if (descriptor.get() >= 0 && descriptor.get() <= STDERR_FILENO) {
        descriptor.reset(::fcntl(descriptor.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    }
}

int highest_descriptor() {
    rlimit limit{};
    constexpr rlim_t FALLBACK = 1024;
    const rlim_t highest =
        ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur
                                                                                   : FALLBACK;
    return static_cast<int>(std::min<rlim_t>(highest, 1 << 20)) - 1;
}

// The file size limit the child can be given: the one asked for, or the caller's hard limit
// where that is lower, since only a privileged process may raise it.
rlim_t file_size_limit_of(std::uint64_t wanted) {
    rlimit current{};
    const rlim_t hard = ::getrlimit(RLIMIT_FSIZE, &current) == 0 ? current.rlim_max : RLIM_INFINITY;
    const rlim_t limit = wanted < RLIM_INFINITY ? static_cast<rlim_t>(wanted) : RLIM_INFINITY - 1;
    return hard == RLIM_INFINITY ? limit : std::min(limit, hard);
}

bool is_terminal_stream(Output output, int fd) {
    return output == Output::inherited && ::isatty(fd) == 1;
}

// Reads what has come on `pipe` into `text`, keeping up to `limit` bytes of it; closes the pipe
// at its end.
void take(Descriptor& pipe, std::string& text, std::size_t limit) {
    std::array<char, 4096> buffer{};
    const ssize_t got = ::read(pipe.get(), buffer.data(), buffer.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (got <= 0) {
        pipe.reset();
        return;
    }
    text.append(buffer.data(),
                std::min(static_cast<std::size_t>(got), limit - std::min(limit, text.size())));
}

// Whether the child has ended, without collecting it: its number keeps naming it and its group.
bool has_ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

int milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
}

// poll, but for a stop flag that is set (then false, and nothing is waited for). The flag is
// looked at with every signal blocked, and ppoll lets them in only while it waits, so that a
// signal that sets it just before the wait still cuts the wait short.
bool poll_unless_stopped(pollfd* watched, std::size_t count, int milliseconds,
                         const volatile std::sig_atomic_t* stop, int& polled) {
    sigset_t all;
    sigfillset(&all);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    if (stop != nullptr && *stop != 0) {
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return false;
    }
    constexpr int MS_PER_S = 1000;
    constexpr long NS_PER_MS = 1'000'000;
    const timespec wait{milliseconds / MS_PER_S, milliseconds % MS_PER_S * NS_PER_MS};
    polled = ::ppoll(watched, count, &wait, &before);
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return true;
}

}  // namespace

struct Process::State {
    pid_t pid = -1;
    bool own_group = true;
    Descriptor exit_notice;  // a process descriptor, readable once the child has ended
    Descriptor report;
    Descriptor output;
    Descriptor error;
    Clock::time_point deadline;
    const volatile std::sig_atomic_t* stop = nullptr;
    std::size_t capture_limit = 0;
    std::string program;
    std::string directory;
    Result result;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        int status = 0;
        end_and_collect(status);
    }

    // Ends what is left of the run and collects the child, if it has not been collected.
    void end_and_collect(int& status) {
        if (pid < 0) {
            return;
        }
        // The child is not yet collected, so its number still names it and its group.
        ::kill(own_group ? -pid : pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        posix::retire(pid);
        pid = -1;
    }
};

Process::Process(const Command& command) : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.deadline = Clock::now() + command.time_limit;
    state.stop = command.stop;
    state.capture_limit = command.capture_limit;
    state.program = command.program;
    state.directory = command.directory;

    std::vector<std::string> words = command.arguments;
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::array<char*, 1> no_environment{nullptr};

    const std::string input_name = command.input.empty() ? "/dev/null" : command.input;
    Descriptor input(::open(input_name.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) {
        state.result.failure = "cannot open " + input_name + ": " + system_error_text(errno);
        return;
    }
    Descriptor nothing;
    if (command.output == Output::discarded || command.error == Output::discarded) {
        nothing.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (nothing.get() < 0) {
            state.result.failure = "cannot open /dev/null: " + system_error_text(errno);
            return;
        }
    }
    Descriptor output_end;
    Descriptor error_end;
    Descriptor report_end;
    if ((command.output == Output::captured && !make_pipe(state.output, output_end)) ||
        (command.error == Output::captured && !make_pipe(state.error, error_end)) ||
        !make_pipe(state.report, report_end)) {
        state.result.failure = "cannot make a pipe: " + system_error_text(errno);
        return;
    }
    for (Descriptor* descriptor : {&input, &nothing, &output_end, &error_end, &report_end}) {
        above_standard(*descriptor);
    }
    const auto target = [&](Output output, const Descriptor& pipe_end) {
        return output == Output::captured    ? pipe_end.get()
               : output == Output::discarded ? nothing.get()
                                             : -1;
    };
    // A program that shares the caller's terminal stays in the caller's process group: in a
    // group of its own it would be stopped as soon as it set the terminal's modes.
    state.own_group = !is_terminal_stream(command.error, STDERR_FILENO) &&
                      !is_terminal_stream(command.output, STDOUT_FILENO);
    const ChildPlan plan{command.program.c_str(),
                         argv.data(),
                         no_environment.data(),
                         command.directory.empty() ? nullptr : command.directory.c_str(),
                         input.get(),
                         target(command.output, output_end),
                         target(command.error, error_end),
                         command.output == Output::with_error,
                         state.own_group,
                         command.file_size_limit.has_value(),
                         file_size_limit_of(command.file_size_limit.value_or(0)),
                         report_end.get(),
                         highest_descriptor(),
                         ::getpid()};

    const pid_t child = posix::start_run(plan);
    if (child < 0) {
        state.result.failure = "cannot start " + command.program + ": " + system_error_text(errno);
        return;
    }
    state.pid = child;  // in its own group already: the caller resumes once the child has run
#ifdef SYS_pidfd_open
    const auto notice = ::syscall(SYS_pidfd_open, child, 0);
    state.exit_notice.reset(notice < 0 ? -1 : static_cast<int>(notice));
#endif
}

Process::Process(Process&& other) noexcept = default;
Process& Process::operator=(Process&& other) noexcept = default;

Process::~Process() = default;

std::int64_t Process::id() const {
    return state_->pid;
}

Result Process::finish() {
    State& state = *state_;
    if (state.pid < 0) {
        return std::move(state.result);
    }
    Result& result = state.result;
    std::string report;
    struct Stream {
        Descriptor* pipe;
        std::string* text;
        std::size_t limit;
    };
    const std::array<Stream, 3> streams{{{&state.report, &report, sizeof(posix::Report)},
                                         {&state.output, &result.output, state.capture_limit},
                                         {&state.error, &result.error, state.capture_limit}}};
    bool exited = false;
    bool stopped = false;
    const auto done = [&] {
        return exited && std::ranges::none_of(
                             streams, [](const Stream& stream) { return stream.pipe->get() >= 0; });
    };
    while (!done()) {
        const int left = milliseconds_until(state.deadline);
        if (left == 0) {
            break;
        }
        std::array<pollfd, streams.size() + 1> watched{};
        for (std::size_t n = 0; n < streams.size(); ++n) {
            watched[n] = {streams[n].pipe->get(), POLLIN, 0};  // a negative one is passed over
        }
        const bool notified = state.exit_notice.get() >= 0;
        watched.back() = {exited ? -1 : state.exit_notice.get(), POLLIN, 0};
        int polled = 0;
        if (!poll_unless_stopped(watched.data(), watched.size(),
                                 notified || exited ? left : std::min(left, posix::EXIT_CHECK_MS),
                                 state.stop, polled)) {
            stopped = true;
            break;
        }
        if (polled < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t n = 0; n < streams.size(); ++n) {
            if (watched[n].fd >= 0 && watched[n].revents != 0) {
                take(*streams[n].pipe, *streams[n].text, streams[n].limit);
            }
        }
        exited = exited || (notified ? watched.back().revents != 0 : has_ended(state.pid));
    }
    const bool in_time = done();
    int status = 0;
    state.end_and_collect(status);
    posix::Report step_and_error{};
    if (report.size() == sizeof step_and_error) {
        std::memcpy(step_and_error.data(), report.data(), report.size());
        const bool entering = step_and_error[0] == posix::ENTER;
        result.failure =
            std::string(entering                            ? "cannot enter "
                        : step_and_error[0] == posix::LIMIT ? "cannot limit the files of "
                                                            : "cannot run ") +
            (entering ? state.directory : state.program) + ": " +
            system_error_text(step_and_error[1]);
    }
    if (!in_time) {
        result.ending = stopped ? Ending::stopped : Ending::timed_out;
    } else if (WIFEXITED(status)) {
        result.ending = Ending::exited;
        result.code = WEXITSTATUS(status);
    } else {
        result.ending = Ending::signalled;
        result.code = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }
    return std::move(result);
}

Result run(const Command& command) {
    return Process(command).finish();
}

}  // namespace qeltra::process
