// SPDX-License-Identifier: GPL-3.0-or-later
// One program run as a child process, the one way every part of Qeltra starts one: no shell, the
// command line as the caller wrote it, an empty environment, nothing to read unless a file is
// named, output captured or passed on, and a time limit that ends everything the run started.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qeltra::process {

// Where one of the program's output streams goes.
enum class Output {
    inherited,   // to the caller's own stream of that number
    discarded,   // to the null device
    captured,    // into the text of that stream in the Result
    with_error,  // standard output only: into standard error's place, whatever that is
};

struct Command {
    std::string program;  // the executable's path, taken as it is (no search)
    // The program's words, its own name first: its argv on POSIX. A Windows program reads one
    // command line and splits it itself; it is written, in the ANSI code page, as the program's
    // path in quotes, then the other words as they are, a blank before each and an empty one as
    // "", the one way Windows has to pass one. Quotes and blanks inside a word are the caller's
    // to write as the program will read them.
    std::vector<std::string> arguments;
    std::string directory;  // the program's current directory; empty: the caller's
    std::string input;      // a file to read as standard input; empty: nothing to read
    Output output = Output::discarded;
    Output error = Output::captured;  // with_error does not apply here
    // A run still going after this long is ended, and with it every process it started.
    std::chrono::milliseconds time_limit{std::chrono::seconds(30)};
    // The bytes of each captured stream that are kept; the rest is read and dropped.
    std::size_t capture_limit = std::size_t{1} << 20;
    // The most bytes the program may write to any one file, and no core file at all; unset: the
    // caller's limits. On POSIX a write past it fails and the program gets SIGXFSZ, which ends
    // it; Windows has no such limit, and there it is not applied.
    std::optional<std::uint64_t> file_size_limit;
    // A flag a signal handler sets (one installed without SA_RESTART): the run is ended, as at
    // its time limit, as soon as it is set, and the signal cuts the wait for it short. POSIX;
    // on Windows the run keeps to its time limit.
    const volatile std::sig_atomic_t* stop = nullptr;
};

enum class Ending {
    exited,       // ended by itself; `code` is its exit status (on Windows its exit code)
    signalled,    // POSIX: ended by the signal `code`
    timed_out,    // still going at the time limit, and ended then
    stopped,      // still going when the stop flag was set, and ended then
    not_started,  // no process could be made; `failure` says why
};

struct Result {
    Ending ending = Ending::not_started;
    std::int64_t code = -1;
    std::string output;  // what it wrote where its Output is captured
    std::string error;
    // Why it could not start or could not run the program. On POSIX a program that cannot be
    // run (missing, not executable, a directory that cannot be entered, a file size limit that
    // cannot be set) is reported as a shell reports one: it exited with status 127, and this
    // says why ("cannot run PATH: reason").
    std::string failure;
};

// The exit status that says the program could not be run.
inline constexpr int CANNOT_RUN = 127;

// A started run. Its time limit counts from the start; whatever it started is ended at the
// latest when it is finished or destroyed, so nothing of a run outlives it: on POSIX the run is
// a process group of its own (unless an inherited output is the caller's terminal, where a
// program in another group could not set the terminal's modes: then it alone is ended), on
// Windows a job object. On POSIX what leaves the group (a child that calls setsid) is ended
// too, in a process that has called contain_descendants.
//
// A run does not outlive its caller either, even one killed with no chance to end it: on Linux
// the program is sent SIGKILL when the caller dies, on Windows the job ends with the caller's
// last handle to it; other POSIX systems have nothing of the kind. On Linux the signal follows
// the thread that started the run, not the process, so a run is started on a thread that
// outlives it: every caller in Qeltra starts its runs on its main thread (the POSIX half starts
// no thread of its own). The signal is the program's alone: a set-user-ID or set-group-ID
// program loses it as it starts, and the processes the program starts do not get it, so that
// those still going when the caller is killed are left.
class Process {
  public:
    explicit Process(const Command& command);
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    // The system's number of the process (POSIX: its pid, which waitid may name); -1 when
    // nothing was started.
    [[nodiscard]] std::int64_t id() const;

    // Reads what it writes until it has ended and its output is closed, or the time limit has
    // passed; then ends what is left of the run and says how it ended. Once only.
    Result finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Starts the command and finishes it.
Result run(const Command& command);

// For a process whose only children are runs (a session of the gateway, a one-shot start of
// it), called once at its start: from then on, each time a run of it ends, its other children
// are taken for what runs left behind, ended with SIGKILL together with any process group they
// lead, and collected. On Linux the process becomes a child subreaper, so that a descendant of a
// run whose parent ends (a daemon's double fork, a child that called setsid) becomes its child
// rather than init's; only the process that called it is one (a child it forks is not). Not for
// a process that starts children of its own (the gateway's listener, whose children are its
// sessions; a test harness): those would be ended too. A run still in progress is left alone,
// but what escapes it is ended at the end of any run. The end of a run waits a second at the
// most for what it ends so. True when that is in force: false on POSIX systems other than Linux,
// and on a Linux without /proc. On Windows it does nothing and says true: a run's job holds
// everything the run starts, and ends it with the run.
bool contain_descendants();

}  // namespace qeltra::process
