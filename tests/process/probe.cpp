// SPDX-License-Identifier: GPL-3.0-or-later
// A program for the process module's tests to start: each mode shows one thing a run is given.
//   probe write TEXT        writes "out" to standard output, then TEXT to standard error; exit 3
//   probe environment       writes its environment to standard error, one variable a line
//   probe descriptors       writes the numbers of its open descriptors above 2 to standard error
//   probe quiet             closes its output and error, then sleeps
//   probe grandchild FILE   starts a grandchild that sleeps, writes its id into FILE, sleeps
//   probe escapee FILE THEN POSIX: starts a child that leaves the run's session and group, which
//                           starts one in a group of its own; both sleep, holding nothing of
//                           the run's; writes "CHILD GRANDCHILD" into FILE, then exits 0 (THEN
//                           exit) or sleeps (THEN sleep)
//   probe runner FILE WORDS starts the program WORDS (its path first, then its arguments) as a
//                           run, writes the run's id into FILE, and waits for it to end
//   probe sleep             sleeps
//   probe fill FILE         writes up to 64 MiB into FILE; exit 4 when a write fails
//   probe limits            writes its file size and core file limits to standard error
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "process/process.h"
#include "process/program_on_path.h"

#ifndef _WIN32
extern char** environ;  // NOLINT(readability-redundant-declaration)
#endif

namespace {

// Longer than any time limit of the tests: a probe that sleeps is only ever ended.
constexpr std::chrono::seconds LONG_SLEEP{60};

void write_error(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

std::string environment_lines() {
    std::string lines;
#ifdef _WIN32
    char* block = ::GetEnvironmentStringsA();
    for (const char* entry = block; entry != nullptr && *entry != '\0';
         entry += std::string_view(entry).size() + 1) {
        lines += std::string(entry) + "\n";
    }
    ::FreeEnvironmentStringsA(block);
#else
    for (char** entry = environ; *entry != nullptr; ++entry) {
        lines += std::string(*entry) + "\n";
    }
#endif
    return lines;
}

// The grandchild's id, once it is started.
long start_grandchild() {
#ifdef _WIN32
    std::array<char, MAX_PATH> self{};
    ::GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size()));
    std::string line = std::string("\"") + self.data() + "\" sleep";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    if (::CreateProcessA(self.data(), line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                         nullptr, nullptr, &startup, &created) == 0) {
        return -1;
    }
    ::CloseHandle(created.hThread);
    ::CloseHandle(created.hProcess);
    return static_cast<long>(created.dwProcessId);
#else
    const pid_t child = ::fork();
    if (child == 0) {
        std::this_thread::sleep_for(LONG_SLEEP);
        ::_exit(0);
    }
    return child;
#endif
}

// FILE with `text` in it whole, for a test that reads it while the probe goes on.
void write_whole(const std::string& file, const std::string& text) {
    const std::string part = file + ".part";
    std::ofstream(part) << text << '\n';
    std::filesystem::rename(part, file);
}

#ifndef _WIN32
[[noreturn]] void sleep_and_leave() {
    std::this_thread::sleep_for(LONG_SLEEP);
    ::_exit(0);
}

// The ids "CHILD GRANDCHILD" of processes that have left the run's process group, or nothing.
// The child is a session of its own (setsid); its child is in a group of its own in that
// session, put there by both before either goes on, so that it is in no group of the run's nor
// the child's. Neither holds the run's output, so the run can end while they go on.
std::string start_escapees() {
    std::array<int, 2> ends{};
    if (::pipe(ends.data()) != 0) {
        return "";
    }
    if (::fork() == 0) {
        ::close(ends[0]);
        ::setsid();
        const int nothing = ::open("/dev/null", O_RDWR);
        for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
            ::dup2(nothing, fd);
        }
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::close(ends[1]);
            ::setpgid(0, 0);
            sleep_and_leave();
        }
        ::setpgid(grandchild, grandchild);
        const std::string ids = std::to_string(::getpid()) + " " + std::to_string(grandchild);
        [[maybe_unused]] const ssize_t written = ::write(ends[1], ids.data(), ids.size());
        ::close(ends[1]);
        sleep_and_leave();
    }
    ::close(ends[1]);
    std::string ids;
    std::array<char, 64> buffer{};
    for (ssize_t got = 0; (got = ::read(ends[0], buffer.data(), buffer.size())) > 0;) {
        ids.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    return ids;
}
#endif

// Starts `words` as a run, says its id in `file` and waits for it.
int run_and_wait(const std::string& file, const std::vector<std::string>& words) {
    qeltra::process::Command command = qeltra::test::command_of(words.front(), words);
    command.time_limit = LONG_SLEEP;
    qeltra::process::Process run(command);
    write_whole(file, std::to_string(run.id()));
    run.finish();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc > 2) {
        std::fputs("out", stdout);
        std::fflush(stdout);
        write_error(argv[2]);
        return 3;
    }
    if (mode == "environment") {
        write_error(environment_lines());
        return 0;
    }
#ifndef _WIN32
    if (mode == "descriptors") {
        std::string open;
        for (int fd = 3; fd < 1024; ++fd) {
            if (::fcntl(fd, F_GETFD) != -1) {
                open += std::to_string(fd) + " ";
            }
        }
        write_error(open);
        return 0;
    }
#endif
    if (mode == "quiet") {
        std::fclose(stdout);
        std::fclose(stderr);
        std::this_thread::sleep_for(LONG_SLEEP);
        return 0;
    }
    if (mode == "grandchild" && argc > 2) {
        std::ofstream(argv[2]) << start_grandchild() << '\n';
        std::this_thread::sleep_for(LONG_SLEEP);
        return 0;
    }
#ifndef _WIN32
    if (mode == "escapee" && argc > 3) {
        write_whole(argv[2], start_escapees());
        if (std::string_view(argv[3]) == "exit") {
            return 0;
        }
        std::this_thread::sleep_for(LONG_SLEEP);
        return 0;
    }
#endif
    if (mode == "runner" && argc > 3) {
        return run_and_wait(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    if (mode == "fill" && argc > 2) {
        std::FILE* file = std::fopen(argv[2], "wb");
        const std::string block(1 << 16, 'f');
        for (int n = 0; file != nullptr && n < 1024; ++n) {
            if (std::fwrite(block.data(), 1, block.size(), file) != block.size() ||
                std::fflush(file) != 0) {
                return 4;
            }
        }
        return file != nullptr && std::fclose(file) == 0 ? 0 : 4;
    }
#ifndef _WIN32
    if (mode == "limits") {
        rlimit size{};
        rlimit core{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        ::getrlimit(RLIMIT_CORE, &core);
        const auto text = [](rlim_t limit) {
            return limit == RLIM_INFINITY ? std::string("unlimited") : std::to_string(limit);
        };
        write_error(text(size.rlim_cur) + " " + text(size.rlim_max) + " " + text(core.rlim_cur) +
                    " " + text(core.rlim_max));
        return 0;
    }
#endif
    if (mode == "sleep") {
        std::this_thread::sleep_for(LONG_SLEEP);
        return 0;
    }
    write_error("probe: unknown mode\n");
    return 2;
}
