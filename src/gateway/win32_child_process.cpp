#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

#include "gateway/child_process.h"
#include "gateway/log.h"
#include "gateway/win32_text.h"

namespace qeltra::gateway {

namespace {

// The handles a run is given are made inheritable only while its process is created, one
// creation at a time; every other handle of the gateway is never inheritable. So a run gets its
// own console pipe and no other session's, and its pipe ends when it does.
std::mutex creation_order;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// Room for far more than qeltra ever writes to its console: it never waits for the gateway.
constexpr DWORD CONSOLE_PIPE_SIZE = 65536;
// Exit codes from here up are exceptions (an access violation is 0xC0000005), not statuses.
constexpr DWORD FIRST_EXCEPTION_CODE = 0xC0000000;
// The exit code of a run stopped at the time limit.
constexpr UINT STOPPED = 255;

void make_inheritable(HANDLE handle, bool inheritable) {
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, inheritable ? HANDLE_FLAG_INHERIT : 0);
}

std::string describe(DWORD code) {
    if (code >= FIRST_EXCEPTION_CODE) {
        std::array<char, 16> hex{};
        std::snprintf(hex.data(), hex.size(), "0x%08lX", static_cast<unsigned long>(code));
        return "qeltra ended with exception " + std::string(hex.data());
    }
    return "qeltra exited with status " + std::to_string(code);
}

// What the run wrote to its console, once it has ended: the pipe holds it all.
std::string console_output(HANDLE pipe) {
    std::string text;
    std::array<char, 1024> buffer{};
    DWORD got = 0;
    while (::ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != 0 &&
           got > 0) {
        text.append(buffer.data(),
                    std::min<std::size_t>(got, MAX_CONSOLE - std::min(MAX_CONSOLE, text.size())));
    }
    return text;
}

}  // namespace

ChildOutcome run_child(const std::string& program, const std::string& directory,
                       const std::vector<std::string>& args, std::chrono::seconds limit) {
    // The program skips its own name (up to the closing quote) and the blanks after it, and
    // reads the rest as it stands.
    std::string line = "\"" + program + "\"";
    for (const std::string& arg : args) {
        line += ' ';
        line += arg;
    }
    std::wstring command = wide_text(line);

    ChildOutcome outcome;
    HANDLE console = nullptr;
    HANDLE console_input = nullptr;
    if (::CreatePipe(&console, &console_input, nullptr, CONSOLE_PIPE_SIZE) == 0) {
        outcome.ending =
            "cannot make a pipe: " + system_error_text(static_cast<int>(::GetLastError()));
        return outcome;
    }
    const HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = console_input;
    startup.hStdError = console_input;
    // An empty environment: nothing of the gateway's reaches a run.
    std::array<wchar_t, 2> no_environment{L'\0', L'\0'};
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    DWORD error = 0;
    {
        const std::lock_guard<std::mutex> creating(creation_order);
        make_inheritable(console_input, true);
        make_inheritable(nothing, true);
        // No console of its own: making one costs about a tenth of a second.
        started =
            ::CreateProcessW(wide_text(program).c_str(), command.data(), nullptr, nullptr, TRUE,
                             DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT, no_environment.data(),
                             wide_text(directory).c_str(), &startup, &process);
        error = ::GetLastError();
        ::CloseHandle(console_input);
        ::CloseHandle(nothing);
    }
    if (started == 0) {
        ::CloseHandle(console);
        outcome.ending = "cannot run " + program + " in " + directory + ": " +
                         system_error_text(static_cast<int>(error));
        return outcome;
    }
    ::CloseHandle(process.hThread);
    const auto milliseconds =
        static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count());
    if (::WaitForSingleObject(process.hProcess, milliseconds) != WAIT_OBJECT_0) {
        outcome.in_time = false;
        ::TerminateProcess(process.hProcess, STOPPED);
        ::WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = STOPPED;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    outcome.console = console_output(console);
    ::CloseHandle(console);
    outcome.exited_zero = outcome.in_time && code == 0;
    outcome.ending = describe(code);
    return outcome;
}

}  // namespace qeltra::gateway
