// SPDX-License-Identifier: GPL-3.0-or-later
// A run on POSIX: vfork and execve, the child in a process group of its own, every wait against
// the run's deadline. All the child needs is made before vfork, so that the child itself only
// makes system calls, and writes nothing of the memory it shares with the caller until it has
// become the program. vfork, not fork: the caller's pages are not copied, nor copied again as
// the caller writes them while the child runs, which is a good part of what a one-shot start of
// the gateway costs.
//
// On Linux the child asks for SIGKILL at its parent's death before it becomes the program, and
// a process that contains its runs' descendants is a child subreaper, which ends every child
// that is not a run as each run ends: it finds them in /proc.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "process/process.h"
#include "process/system_error.h"

namespace qeltra::process {

namespace {

using Clock = std::chrono::steady_clock;

// Without a process descriptor to wait on, how often the end of the child is looked for.
constexpr int EXIT_CHECK_MS = 5;

// A descriptor closed when it goes out of scope.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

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

// What the child reports through its report pipe when it cannot become the program.
enum Step : int { ENTER = 1, RUN = 2, LIMIT = 3 };

// Everything the child does, prepared by the parent.
struct ChildPlan {
    const char* program = nullptr;
    char* const* argv = nullptr;
    char* const* environment = nullptr;
    const char* directory = nullptr;  // nullptr: stay
    int input = -1;
    int output = -1;  // -1: inherited
    int error = -1;
    bool output_with_error = false;
    bool own_group = true;
    bool limit_files = false;
    rlim_t file_size_limit = RLIM_INFINITY;
    int report = -1;
    int highest_descriptor = 0;  // for closing the others when close_range is missing
    pid_t parent = -1;           // the caller, whose death ends the program
};

[[noreturn]] void report_and_leave(int report, Step step, int error) {
    const std::array<int, 2> message{step, error};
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
        const rlimit file_size{plan.file_size_limit, plan.file_size_limit};
        const rlimit no_core{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &file_size) != 0 || ::setrlimit(RLIMIT_CORE, &no_core) != 0) {
            report_and_leave(plan.report, LIMIT, errno);
        }
    }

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
    if (plan.directory != nullptr && ::chdir(plan.directory) != 0) {
        report_and_leave(plan.report, ENTER, errno);
    }
    ::execve(plan.program, plan.argv, plan.environment);
    report_and_leave(plan.report, RUN, errno);
}

// Starts the child, which becomes the program of `plan` or reports why not. The caller is
// suspended until then; every signal stays blocked in between, in the caller and in the child.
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

// Starts the child of `plan` as start_child does, and lists it among the runs in progress.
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

// After the run `ended` has been collected: it is in progress no more, and in a process that
// contains its runs' descendants, what they left is ended. It never throws, as it runs in a
// destructor too: a process short of memory leaves what it could not look for to the next run's
// end.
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
    } catch (...) {  // NOLINT(bugprone-empty-catch): see above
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

    // Ends what is left of the run and collects the child, if it has not been collected.
    void end_and_collect(int& status) {
        if (pid < 0) {
            return;
        }
        // The child is not yet collected, so its number still names it and its group.
        ::kill(own_group ? -pid : pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        retire(pid);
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

    const pid_t child = start_run(plan);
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
    const std::array<Stream, 3> streams{{{&state.report, &report, sizeof(std::array<int, 2>)},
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
                                 notified || exited ? left : std::min(left, EXIT_CHECK_MS),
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
    std::array<int, 2> step_and_error{};
    if (report.size() == sizeof step_and_error) {
        std::memcpy(step_and_error.data(), report.data(), report.size());
        const bool entering = step_and_error[0] == ENTER;
        result.failure = std::string(entering                     ? "cannot enter "
                                     : step_and_error[0] == LIMIT ? "cannot limit the files of "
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

namespace {

// strerror_r comes in two forms: GNU's returns the text, which may lie outside the buffer, and
// POSIX's fills the buffer and returns 0.
[[maybe_unused]] std::string error_text_from(const char* text, const char* /*buffer*/) {
    return text;
}
[[maybe_unused]] std::string error_text_from(int result, const char* buffer) {
    return result == 0 ? buffer : "unknown error";
}

}  // namespace

// The C library's text without a virtual call or an allocation of its own, so that it is
// there even when the process has no descriptor left (a sanitizer's checks need one).
std::string system_error_text(int error) {
    std::array<char, 256> buffer{};
    return error_text_from(strerror_r(error, buffer.data(), buffer.size()), buffer.data());
}

Result run(const Command& command) {
    return Process(command).finish();
}

bool contain_descendants() {
#ifdef __linux__
    // Without /proc the children it would be given could not be found, and would stay zombies.
    if (::access("/proc/self/stat", R_OK) != 0 ||
        ::prctl(PR_SET_CHILD_SUBREAPER, static_cast<unsigned long>(1)) != 0) {
        return false;
    }
    Runs& all = runs();
    const std::lock_guard<std::mutex> held(all.lock);
    all.contained = ::getpid();
    return true;
#else
    return false;
#endif
}

}  // namespace qeltra::process
