#include "gateway/qeltra_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>

#include "gateway/log.h"

namespace qeltra::gateway {

namespace {

// What the gateway keeps of qeltra's console output for the log.
constexpr std::size_t MAX_CONSOLE = 512;
// The exit status of a child that could not start qeltra, as a shell reports it.
constexpr int EXEC_FAILED = 127;

// A file descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string read_file(const std::string& path, std::size_t limit, bool& found) {
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    found = file.get() >= 0;
    std::string content;
    std::array<char, 4096> buffer{};
    while (found && content.size() < limit) {
        const ssize_t got = read(file.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        content.append(buffer.data(), static_cast<std::size_t>(got));
    }
    if (content.size() > limit) {
        content.resize(limit);
    }
    return content;
}

[[noreturn]] void become_qeltra(const RunSettings& settings, std::vector<std::string>& args,
                                int console) {
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(console, STDOUT_FILENO) < 0 ||
        dup2(console, STDERR_FILENO) < 0) {
        _exit(EXEC_FAILED);
    }
    (void)std::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::array<char*, 1> no_environment{nullptr};
    const char* failed_step = "enter";
    if (chdir(settings.directory.c_str()) == 0) {
        failed_step = "run";
        execve(settings.program.c_str(), argv.data(), no_environment.data());
    }
    const std::string message = std::string("cannot ") + failed_step + " " +
                                (failed_step[0] == 'e' ? settings.directory : settings.program) +
                                ": " + system_error_text(errno);
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message.data(), message.size());
    _exit(EXEC_FAILED);
}

// Collects the child's console output until it ends or the time limit passes; false on the
// time limit.
bool collect_console(int console, std::chrono::seconds limit, std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::array<char, 1024> buffer{};
    while (true) {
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
        text.append(buffer.data(), std::min(static_cast<std::size_t>(got),
                                            MAX_CONSOLE - std::min(MAX_CONSOLE, text.size())));
    }
}

std::string describe(int status, const std::string& console) {
    std::string problem;
    if (WIFEXITED(status)) {
        problem = "qeltra exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        problem = "qeltra was ended by signal " + std::to_string(WTERMSIG(status));
    } else {
        problem = "qeltra ended oddly";
    }
    std::string shown;
    for (const char c : console) {
        shown += (c == '\r' || c == '\n' || c == '\a') ? ' ' : c;
    }
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    return shown.empty() ? problem : problem + ": " + shown;
}

}  // namespace

Answer run_qeltra(const RunSettings& settings, std::string_view key,
                  const std::vector<std::string>& words) {
    const std::string base = settings.directory + "/" + std::string(key);
    // The lock is only an order between the gateway's own runs; without it (a directory that
    // cannot be written) qeltra still runs and says what is wrong.
    const Descriptor lock(
        open((base + ".LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() >= 0) {
        while (flock(lock.get(), LOCK_EX) < 0 && errno == EINTR) {
        }
    }
    // A reply left from an earlier request must not pass for this one's when qeltra cannot run.
    const std::string reply_path = base + ".OUT";
    unlink(reply_path.c_str());

    std::vector<std::string> args = {"qeltra", "@" + std::string(key), "[" + std::string(key) + "]",
                                     "*" + (words.empty() ? std::string() : words[0])};
    if (!words.empty()) {
        args.insert(args.end(), words.begin() + 1, words.end());
    }

    Answer answer;
    std::array<int, 2> console{};
    if (pipe2(console.data(), O_CLOEXEC) != 0) {
        answer.problem = "cannot make a pipe: " + system_error_text(errno);
        return answer;
    }
    const pid_t child = fork();
    if (child == 0) {
        become_qeltra(settings, args, console[1]);
    }
    const int fork_error = errno;
    close(console[1]);
    const Descriptor reading(console[0]);
    if (child < 0) {
        answer.problem = "cannot start qeltra: " + system_error_text(fork_error);
        return answer;
    }
    std::string console_text;
    const bool in_time = collect_console(reading.get(), settings.time_limit, console_text);
    if (!in_time) {
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool found = false;
    answer.reply = read_file(reply_path, MAX_REPLY, found);
    answer.complete = in_time && found && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!answer.complete) {
        answer.problem = !in_time ? "qeltra took longer than " +
                                        std::to_string(settings.time_limit.count()) + " s"
                         : !found && WIFEXITED(status) && WEXITSTATUS(status) == 0
                             ? "qeltra left no reply file"
                             : describe(status, console_text);
    }
    return answer;
}

}  // namespace qeltra::gateway
