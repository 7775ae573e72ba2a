/*
 * Runs a program in a child process under a time limit and brings back its console output and how
 * it ended. run_child makes a pipe and forks; the child turns into the program in become_program
 * with both output streams on the pipe, while the parent reads the other end in collect_console,
 * kills the child if time runs out, and then reaps it. The parent has to close its own write end
 * before it reads, or the end of the output would never show.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

#include "gateway/child_process.h"
#include "gateway/log.h"

namespace qeltra::gateway {

namespace {

// The exit status of a child that could not start the program, as a shell reports it.
constexpr int EXEC_FAILED = 127;

[[noreturn]] void become_program(const std::string& program, const std::string& directory,
                                 std::vector<std::string>& argv_words, int console) {
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(console, STDOUT_FILENO) < 0 ||
        dup2(console, STDERR_FILENO) < 0) {
        _exit(EXEC_FAILED);
    }
    (void)std::signal(SIGPIPE, SIG_DFL);
    // The pointers lead into the strings of argv_words, which therefore must not change or go
    // before execve; the list ends with a null pointer, as execve requires.
    std::vector<char*> argv;
    argv.reserve(argv_words.size() + 1);
    for (auto& word : argv_words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::array<char*, 1> no_environment{nullptr};
    // Names the step under way for the message below, whose first letter then picks the path to
    // show: "enter" goes with the directory, "run" with the program. execve returns only on
    // failure.
    const char* failed_step = "enter";
    if (chdir(directory.c_str()) == 0) {
        failed_step = "run";
        execve(program.c_str(), argv.data(), no_environment.data());
    }
    const std::string message = std::string("cannot ") + failed_step + " " +
                                (failed_step[0] == 'e' ? directory : program) + ": " +
                                system_error_text(errno);
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message.data(), message.size());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(EXEC_FAILED);
}

// Collects the child's console output until it ends or the time limit passes; false on the
// time limit.
bool collect_console(int console, std::chrono::seconds limit, std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::array<char, 1024> buffer{};
    while (true) {
        // Worked out afresh on each pass, so a child that trickles output cannot stretch the
        // limit. Less than a millisecond rounds down to 0 and counts as time up.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd request{console, POLLIN, 0};
        const int ready = poll(&request, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return ready < 0;  // a failed wait: nothing more will come
        }
        const ssize_t got = read(console, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return true;
        }
        // Output past MAX_CONSOLE is read and dropped, so the child never blocks on a full pipe:
        // with room for 100 bytes, 300 read add 100. The inner min keeps the subtraction from
        // wrapping below zero.
        text.append(buffer.data(), std::min(static_cast<std::size_t>(got),
                                            MAX_CONSOLE - std::min(MAX_CONSOLE, text.size())));
    }
}

std::string describe(int status) {
    if (WIFEXITED(status)) {
        return "qeltra exited with status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "qeltra was ended by signal " + std::to_string(WTERMSIG(status));
    }
    return "qeltra ended oddly";
}

}  // namespace

ChildOutcome run_child(const std::string& program, const std::string& directory,
                       const std::vector<std::string>& args, std::chrono::seconds limit) {
    // The program's name as its first argument, as a shell would give it.
    std::vector<std::string> argv_words{program.substr(program.rfind('/') + 1)};
    argv_words.insert(argv_words.end(), args.begin(), args.end());

    ChildOutcome outcome;
    std::array<int, 2> console{};
    // dup2 does not copy the close-on-exec flag, so the program keeps its output streams while the
    // pipe's original ends close at execve.
    if (pipe2(console.data(), O_CLOEXEC) != 0) {
        outcome.ending = "cannot make a pipe: " + system_error_text(errno);
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        become_program(program, directory, argv_words, console[1]);
    }
    // Kept before close, which may change errno.
    const int fork_error = errno;
    close(console[1]);
    if (child < 0) {
        close(console[0]);
        outcome.ending = "cannot start qeltra: " + system_error_text(fork_error);
        return outcome;
    }
    outcome.in_time = collect_console(console[0], limit, outcome.console);
    close(console[0]);
    if (!outcome.in_time) {
        kill(child, SIGKILL);
    }
    int status = 0;
    // Reaps a killed child as well, so none stays a zombie; a signal that interrupts the wait just
    // repeats it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited_zero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.ending = describe(status);
    return outcome;
}

}  // namespace qeltra::gateway
