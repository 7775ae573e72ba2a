// The working directory and the runs of the program on Windows: CreateProcess with the command
// line as a host writes it, and a pipe for standard error.
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "scenario.h"

namespace qeltra::testing {

WorkingDirectory::WorkingDirectory() {
    static int count = 0;
    const auto temporary = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = temporary / ("qeltra-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(count++));
        if (std::filesystem::create_directory(path_)) {
            return;
        }
    }
}

StartedProgram start_program(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory) {
    // The program reads the raw line, so the arguments are written as they are, one blank
    // between them, as a host that passes several words does.
    // A path from the build (/work/...) is made whole with the current drive.
    const std::vector<std::string> words =
        command_words(std::filesystem::absolute(program).string(), arguments);
    std::string line = "\"" + words.front() + "\"";
    // An empty argument is written "", the one way Windows has to pass one.
    for (std::size_t n = 1; n < words.size(); ++n) {
        line += " " + (words[n].empty() ? std::string("\"\"") : words[n]);
    }

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (::CreatePipe(&read_end, &write_end, &inherited, 0) == 0) {
        throw std::runtime_error("CreatePipe failed");
    }
    ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE null_device =
        ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_device;
    startup.hStdOutput = null_device;
    startup.hStdError = write_end;
    PROCESS_INFORMATION process{};
    const std::string where = directory.string();
    // No console of its own: a console window costs about a tenth of a second per process.
    const BOOL started =
        ::CreateProcessA(words.front().c_str(), line.data(), nullptr, nullptr, TRUE,
                         DETACHED_PROCESS, nullptr, where.c_str(), &startup, &process);
    ::CloseHandle(write_end);
    ::CloseHandle(null_device);
    if (started == 0) {
        ::CloseHandle(read_end);
        throw std::runtime_error("CreateProcess failed: " + std::to_string(::GetLastError()) +
                                 " for " + words.front() + " in " + where);
    }
    ::CloseHandle(process.hThread);
    // A run still going after the time limit is ended, so that the test fails instead of hanging.
    HANDLE watched = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), process.hProcess, ::GetCurrentProcess(), &watched, 0,
                      FALSE, DUPLICATE_SAME_ACCESS);
    std::thread([watched] {
        if (::WaitForSingleObject(watched, RUN_TIME_LIMIT_SECONDS * 1000) == WAIT_TIMEOUT) {
            ::TerminateProcess(watched, 255);
        }
        ::CloseHandle(watched);
    }).detach();
    return {static_cast<int>(process.dwProcessId), process.hProcess, read_end};
}

std::string file_name_of(const std::filesystem::path& file) {
    const std::wstring name = file.filename().wstring();
    const int size = ::WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), bytes.data(), size,
                          nullptr, nullptr);
    return bytes;
}

std::string read_standard_error(StartedProgram& run) {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(run.standard_error, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
        text.append(buffer, got);
    }
    ::CloseHandle(run.standard_error);
    run.standard_error = nullptr;
    return text;
}

int wait_for(StartedProgram& run) {
    ::WaitForSingleObject(run.process, INFINITE);
    DWORD status = 0;
    const bool known = ::GetExitCodeProcess(run.process, &status) != 0;
    ::CloseHandle(run.process);
    run.process = nullptr;
    return known ? static_cast<int>(status) : -1;
}

}  // namespace qeltra::testing
