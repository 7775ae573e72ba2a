// SPDX-License-Identifier: GPL-3.0-or-later
// A run on Windows: CreateProcess with the command line as written, the process in a job object
// of its own so that the time limit ends whatever it started, a thread per captured pipe.
#include "process/process.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <utility>

#include "process/system_error.h"
#include "process/win32/handle.h"

namespace qeltra::process {

namespace {

using Clock = std::chrono::steady_clock;
using win32::Handle;

// The handles a run is given are made inheritable only while its process is created, one
// creation at a time; every other handle of the caller stays as it is. So a run gets its own
// pipes and no other run's, and its pipes end when it does.
std::mutex creation_order;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The exit code of the processes of a run ended at the time limit.
constexpr UINT STOPPED = 255;

void make_inheritable(HANDLE handle, bool inheritable) {
    if (handle != nullptr) {
        ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, inheritable ? HANDLE_FLAG_INHERIT : 0);
    }
}

// One captured stream: its pipe's reading end, read to its end by a thread of its own.
struct Capture {
    Handle pipe;
    Handle thread;
    std::string text;
    std::size_t limit = 0;

    static DWORD WINAPI read_all(void* self) {
        auto& capture = *static_cast<Capture*>(self);
        std::array<char, 4096> buffer{};
        DWORD got = 0;
        while (::ReadFile(capture.pipe.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                          &got, nullptr) != 0 &&
               got > 0) {
            capture.text.append(
                buffer.data(),
                std::min<std::size_t>(
                    got, capture.limit - std::min(capture.limit, capture.text.size())));
        }
        return 0;
    }
};

DWORD milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

Handle null_device() {
    return Handle(::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr));
}

// The file the program reads, the null device when none is named.
Handle open_input(const std::string& name) {
    return name.empty() ? null_device()
                        : Handle(::CreateFileA(name.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The standard handles the program is given, as the caller holds them until it is created:
// what it reads, and where its output and its error go.
struct ChildHandles {
    Handle input;
    std::array<Handle, 2> ends;  // standard output, standard error
};

// The line a Windows program reads its words from (see Command::arguments).
std::string command_line_of(const Command& command) {
    std::string line = "\"" + command.program + "\"";
    for (std::size_t n = 1; n < command.arguments.size(); ++n) {
        const std::string& word = command.arguments[n];
        line += word.empty() ? std::string(" \"\"") : " " + word;
    }
    return line;
}

STARTUPINFOA startup_of(const Command& command, const ChildHandles& child) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child.input.get();
    startup.hStdError = child.ends[1].get();
    startup.hStdOutput =
        command.output == Output::with_error ? child.ends[1].get() : child.ends[0].get();
    return startup;
}

}  // namespace

struct Process::State {
    Handle process;
    Handle job;
    DWORD id = 0;
    std::array<Capture, 2> captures;  // standard output, standard error
    Clock::time_point deadline;
    Result result;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { end(); }

    // Ends every process of the run and lets the readers of its pipes finish.
    void end() {
        if (job.get() != nullptr) {
            ::TerminateJobObject(job.get(), STOPPED);
        }
        if (process.get() != nullptr) {
            ::WaitForSingleObject(process.get(), INFINITE);
        }
        for (Capture& capture : captures) {
            if (capture.thread.get() != nullptr) {
                ::WaitForSingleObject(capture.thread.get(), INFINITE);
            }
        }
    }

    // Opens the handles the program is given; false, with the reason in the result, when one
    // cannot be had.
    bool open_handles(const Command& command, ChildHandles& child) {
        child.input = open_input(command.input);
        if (child.input.get() == nullptr) {
            result.failure = "cannot open " +
                             (command.input.empty() ? std::string("NUL") : command.input) + ": " +
                             system_error_text(static_cast<int>(::GetLastError()));
            return false;
        }
        const std::array<Output, 2> outputs{command.output, command.error};
        for (std::size_t n = 0; n < outputs.size(); ++n) {
            if (!open_end(n, outputs[n], command.capture_limit, child.ends[n])) {
                return false;
            }
        }
        return true;
    }

    // The handle of the program's standard output (n 0) or error (n 1), as `output` says: the
    // writing end of a pipe this run captures, the null device or the caller's own; none for an
    // output sent with the error. False, with the reason in the result, when there is no pipe.
    bool open_end(std::size_t n, Output output, std::size_t capture_limit, Handle& end) {
        const std::array<DWORD, 2> standard{STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        switch (output) {
            case Output::captured:
                if (::CreatePipe(captures[n].pipe.receive(), end.receive(), nullptr, 0) == 0) {
                    result.failure = "cannot make a pipe: " +
                                     system_error_text(static_cast<int>(::GetLastError()));
                    return false;
                }
                captures[n].limit = capture_limit;
                break;
            case Output::discarded:
                end = null_device();
                break;
            case Output::inherited:
                ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(standard[n]),
                                  ::GetCurrentProcess(), end.receive(), 0, FALSE,
                                  DUPLICATE_SAME_ACCESS);
                break;
            case Output::with_error:
                break;
        }
        return true;
    }

    // Makes the run's job; false, with the reason in the result, when it cannot be made.
    bool make_job() {
        job.reset(::CreateJobObjectW(nullptr, nullptr));
        // Windows bounds a job's memory and time, but not the size of a file it writes, and
        // writes no core files: command.file_size_limit has nothing to set here.
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // Whatever of the run is left when the job's last handle closes is ended with it.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (job.get() == nullptr ||
            ::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                      sizeof limits) == 0) {
            result.failure = "cannot make a job object: " +
                             system_error_text(static_cast<int>(::GetLastError()));
            return false;
        }
        return true;
    }

    // Creates the program's process with the child's handles, which are made inheritable only
    // while it is created and closed in the caller then; false, with the reason in the result,
    // when it cannot be created.
    bool create(const Command& command, ChildHandles& child, PROCESS_INFORMATION& created) {
        STARTUPINFOA startup = startup_of(command, child);
        // An empty environment: nothing of the caller's reaches a run.
        std::array<char, 2> no_environment{'\0', '\0'};
        std::string line = command_line_of(command);
        BOOL started = FALSE;
        DWORD error = 0;
        {
            const std::lock_guard<std::mutex> creating(creation_order);
            for (HANDLE handle : {child.input.get(), child.ends[0].get(), child.ends[1].get()}) {
                make_inheritable(handle, true);
            }
            // No console of its own: making one costs about a tenth of a second. Suspended until
            // it is in its job, so that nothing it starts can be outside it.
            started =
                ::CreateProcessA(command.program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                 DETACHED_PROCESS | CREATE_SUSPENDED, no_environment.data(),
                                 command.directory.empty() ? nullptr : command.directory.c_str(),
                                 &startup, &created);
            error = ::GetLastError();
            for (Handle* handle : {&child.input, &child.ends.front(), &child.ends.back()}) {
                handle->reset();
            }
        }
        if (started == 0) {
            result.failure = "cannot run " + command.program +
                             (command.directory.empty() ? "" : " in " + command.directory) + ": " +
                             system_error_text(static_cast<int>(error));
            return false;
        }
        return true;
    }

    // Puts the created process in the run's job, then lets it run and starts the readers of its
    // pipes; when the job cannot hold it, it is ended, with the reason in the result.
    void run_in_job(const std::string& program, const PROCESS_INFORMATION& created) {
        process.reset(created.hProcess);
        const Handle thread(created.hThread);
        if (::AssignProcessToJobObject(job.get(), created.hProcess) == 0) {
            const DWORD error = ::GetLastError();
            ::TerminateProcess(created.hProcess, STOPPED);
            process.reset();
            result.failure = "cannot hold " + program +
                             " in a job: " + system_error_text(static_cast<int>(error));
            return;
        }
        ::ResumeThread(thread.get());
        id = created.dwProcessId;
        for (Capture& capture : captures) {
            if (capture.pipe.get() != nullptr) {
                capture.thread.reset(
                    ::CreateThread(nullptr, 0, &Capture::read_all, &capture, 0, nullptr));
            }
        }
    }
};

Process::Process(const Command& command) : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.deadline = Clock::now() + command.time_limit;
    ChildHandles child;
    PROCESS_INFORMATION created{};
    if (state.open_handles(command, child) && state.make_job() &&
        state.create(command, child, created)) {
        state.run_in_job(command.program, created);
    }
}

Process::Process(Process&& other) noexcept = default;
Process& Process::operator=(Process&& other) noexcept = default;

Process::~Process() = default;

std::int64_t Process::id() const {
    return state_->process.get() == nullptr ? -1 : static_cast<std::int64_t>(state_->id);
}

Result Process::finish() {
    State& state = *state_;
    Result& result = state.result;
    if (state.process.get() == nullptr) {
        return std::move(result);
    }
    // The run is over when the process has ended and its pipes are closed.
    std::array<HANDLE, 3> awaited{state.process.get()};
    DWORD count = 1;
    for (const Capture& capture : state.captures) {
        if (capture.thread.get() != nullptr) {
            awaited[count++] = capture.thread.get();
        }
    }
    const bool in_time =
        ::WaitForMultipleObjects(count, awaited.data(), TRUE, milliseconds_until(state.deadline)) <
        WAIT_OBJECT_0 + count;
    state.end();
    DWORD code = STOPPED;
    ::GetExitCodeProcess(state.process.get(), &code);
    result.output = std::move(state.captures[0].text);
    result.error = std::move(state.captures[1].text);
    result.ending = in_time ? Ending::exited : Ending::timed_out;
    result.code = in_time ? static_cast<std::int64_t>(code) : -1;
    return std::move(result);
}

Result run(const Command& command) {
    return Process(command).finish();
}

// A run's job already holds whatever the run starts (none may leave it: the job allows no
// breakaway), ends it with the run, and ends it when the caller's last handle to the job closes,
// however the caller ends: there is nothing more to ask for.
bool contain_descendants() {
    return true;
}

}  // namespace qeltra::process
