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
#include <string>
#include <tuple>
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

// The program's argv, each word of the command and a null pointer after them, and its
// environment, which is empty: held where the child reads them until it has become the program.
class ProgramWords {
  public:
    explicit ProgramWords(std::vector<std::string> words) : words_(std::move(words)) {
        argv_.reserve(words_.size() + 1);
        for (std::string& word : words_) {
            argv_.push_back(word.data());
        }
        argv_.push_back(nullptr);
    }
    ProgramWords(const ProgramWords&) = delete;
    ProgramWords& operator=(const ProgramWords&) = delete;
    ProgramWords(ProgramWords&&) = delete;
    ProgramWords& operator=(ProgramWords&&) = delete;
    ~ProgramWords() = default;

    [[nodiscard]] char* const* argv() const { return argv_.data(); }
    [[nodiscard]] char* const* environment() const { return no_environment_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
    std::array<char*, 1> no_environment_{nullptr};
};

// What the child is given, as the caller holds it until the child has started: the file it
// reads, the null device for what it discards, and the writing ends of its pipes.
struct ChildEnds {
    Descriptor input;
    Descriptor nothing;
    Descriptor output;
    Descriptor error;
    Descriptor report;

    // The descriptor a stream of the child is to be, its pipe's end `pipe_end` when captured;
    // -1 for one it inherits.
    [[nodiscard]] int target(Output stream, const Descriptor& pipe_end) const {
        return stream == Output::captured    ? pipe_end.get()
               : stream == Output::discarded ? nothing.get()
                                             : -1;
    }
};

ChildPlan plan_of(const Command& command, const ProgramWords& words, const ChildEnds& child,
                  bool own_group) {
    return {command.program.c_str(),
            words.argv(),
            words.environment(),
            command.directory.empty() ? nullptr : command.directory.c_str(),
            child.input.get(),
            child.target(command.output, child.output),
            child.target(command.error, child.error),
            command.output == Output::with_error,
            own_group,
            command.file_size_limit.has_value(),
            file_size_limit_of(command.file_size_limit.value_or(0)),
            child.report.get(),
            highest_descriptor(),
            ::getpid()};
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

// A pipe the caller reads from the run, and the text it fills, up to its limit.
struct Stream {
    Descriptor* pipe;
    std::string* text;
    std::size_t limit;
};

// The run's report, its standard output and its standard error.
using Streams = std::array<Stream, 3>;

// What one wait watches: each stream still open, and the process descriptor (if there is one)
// until the child has ended. A negative descriptor is passed over.
using Watched = std::array<pollfd, std::tuple_size_v<Streams> + 1>;

Watched watched_for(const Streams& streams, const Descriptor& exit_notice, bool exited) {
    Watched watched{};
    for (std::size_t n = 0; n < streams.size(); ++n) {
        watched[n] = {streams[n].pipe->get(), POLLIN, 0};
    }
    watched.back() = {exited ? -1 : exit_notice.get(), POLLIN, 0};
    return watched;
}

// Reads each stream the wait found ready.
void take_ready(const Streams& streams, const Watched& watched) {
    for (std::size_t n = 0; n < streams.size(); ++n) {
        if (watched[n].fd >= 0 && watched[n].revents != 0) {
            take(*streams[n].pipe, *streams[n].text, streams[n].limit);
        }
    }
}

bool all_closed(const Streams& streams) {
    return std::ranges::none_of(streams,
                                [](const Stream& stream) { return stream.pipe->get() >= 0; });
}

// How the reading of a run came to its end.
enum class Waited {
    in_time,      // the child has ended and its pipes are closed
    out_of_time,  // the deadline came first, or a wait failed
    stopped,      // the stop flag was set
};

// How the run ended, from how the wait for it ended and, once collected, its status.
void set_ending(Result& result, Waited waited, int status) {
    if (waited != Waited::in_time) {
        result.ending = waited == Waited::stopped ? Ending::stopped : Ending::timed_out;
    } else if (WIFEXITED(status)) {
        result.ending = Ending::exited;
        result.code = WEXITSTATUS(status);
    } else {
        result.ending = Ending::signalled;
        result.code = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }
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

    // Opens what the child is given and makes the pipes of the run, the child's ends above the
    // standard descriptors; false, with the reason in the result, when one cannot be had.
    bool open_ends(const Command& command, ChildEnds& child) {
        const std::string input_name = command.input.empty() ? "/dev/null" : command.input;
        child.input.reset(::open(input_name.c_str(), O_RDONLY | O_CLOEXEC));
        if (child.input.get() < 0) {
            result.failure = "cannot open " + input_name + ": " + system_error_text(errno);
            return false;
        }
        if (command.output == Output::discarded || command.error == Output::discarded) {
            child.nothing.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
            if (child.nothing.get() < 0) {
                result.failure = "cannot open /dev/null: " + system_error_text(errno);
                return false;
            }
        }
        if ((command.output == Output::captured && !make_pipe(output, child.output)) ||
            (command.error == Output::captured && !make_pipe(error, child.error)) ||
            !make_pipe(report, child.report)) {
            result.failure = "cannot make a pipe: " + system_error_text(errno);
            return false;
        }
        for (Descriptor* end :
             {&child.input, &child.nothing, &child.output, &child.error, &child.report}) {
            above_standard(*end);
        }
        return true;
    }

    // Starts the child of `plan`, and opens a process descriptor to wait for its end where the
    // system has them; the reason in the result when it cannot be started.
    void start(const ChildPlan& plan) {
        const pid_t child = posix::start_run(plan);
        if (child < 0) {
            result.failure = "cannot start " + program + ": " + system_error_text(errno);
            return;
        }
        pid = child;  // in its own group already: the caller resumes once the child has run
#ifdef SYS_pidfd_open
        const auto notice = ::syscall(SYS_pidfd_open, child, 0);
        exit_notice.reset(notice < 0 ? -1 : static_cast<int>(notice));
#endif
    }

    // Reads the pipes of the run, the child's report into `report_text`, until the child has
    // ended and they are closed, or until the deadline or the stop flag cuts the reading short.
    Waited read_until_ended(std::string& report_text) {
        const Streams streams{{{&report, &report_text, sizeof(posix::Report)},
                               {&output, &result.output, capture_limit},
                               {&error, &result.error, capture_limit}}};
        bool exited = false;
        while (!exited || !all_closed(streams)) {
            const int left = milliseconds_until(deadline);
            if (left == 0) {
                return Waited::out_of_time;
            }
            Watched watched = watched_for(streams, exit_notice, exited);
            const bool notified = exit_notice.get() >= 0;
            int polled = 0;
            if (!poll_unless_stopped(
                    watched.data(), watched.size(),
                    notified || exited ? left : std::min(left, posix::EXIT_CHECK_MS), stop,
                    polled)) {
                return Waited::stopped;
            }
            if (polled < 0 && errno != EINTR) {
                return Waited::out_of_time;
            }
            take_ready(streams, watched);
            exited = exited || (notified ? watched.back().revents != 0 : has_ended(pid));
        }
        return Waited::in_time;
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
    const ProgramWords words(command.arguments);
    ChildEnds child;
    if (!state.open_ends(command, child)) {
        return;
    }
    // A program that shares the caller's terminal stays in the caller's process group: in a
    // group of its own it would be stopped as soon as it set the terminal's modes.
    state.own_group = !is_terminal_stream(command.error, STDERR_FILENO) &&
                      !is_terminal_stream(command.output, STDOUT_FILENO);
    state.start(plan_of(command, words, child, state.own_group));
}

Process::Process(Process&& other) noexcept = default;
Process& Process::operator=(Process&& other) noexcept = default;

Process::~Process() = default;

std::int64_t Process::id() const {
    return state_->pid;
}

Result Process::finish() {
    State& state = *state_;
    Result& result = state.result;
    if (state.pid < 0) {
        return std::move(result);
    }
    std::string report;
    const Waited waited = state.read_until_ended(report);
    int status = 0;
    state.end_and_collect(status);
    if (auto failure = posix::reported_failure(report, state.program, state.directory)) {
        result.failure = std::move(*failure);
    }
    set_ending(result, waited, status);
    return std::move(result);
}

Result run(const Command& command) {
    return Process(command).finish();
}

}  // namespace qeltra::process
