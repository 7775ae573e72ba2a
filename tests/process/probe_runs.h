// SPDX-License-Identifier: GPL-3.0-or-later
// What the process module's tests share: runs of the probe, and bounded looks at the processes
// it starts.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process/process.h"
#include "process/program_on_path.h"

namespace qeltra::test {

// The probe with its arguments, under the emulator of a cross build where there is one.
inline std::vector<std::string> probe_words(const std::vector<std::string>& arguments) {
    return emulated_words(QELTRA_EMULATOR, QELTRA_PROBE, arguments);
}

inline process::Command probe(const std::vector<std::string>& arguments) {
    const std::vector<std::string> words = probe_words(arguments);
    return command_of(words.front(), words);
}

inline long own_process_id() {
#ifdef _WIN32
    return static_cast<long>(::GetCurrentProcessId());
#else
    return static_cast<long>(::getpid());
#endif
}

// A file in the temporary folder named for this test process, so that test runs at once do
// not share it; none there yet.
inline std::filesystem::path fresh_file(const std::string& name) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("qeltra-process-test-" + name + "-" + std::to_string(own_process_id()));
    std::filesystem::remove(file);
    return file;
}

// Whether the process with this id is there (on POSIX, one ended but not yet collected is).
inline bool is_there(long id) {
#ifdef _WIN32
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) {
        return false;
    }
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return !ended;
#else
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
#endif
}

// How long a look waits for what a probe does in a moment: far more than a slow machine needs
// (a probe that sleeps does so for a minute), so that reaching it means it never came.
inline constexpr std::chrono::seconds LOOK_LIMIT{20};

// Whether the process with this id is gone, given up to LOOK_LIMIT to be.
inline bool is_gone(long id) {
    const auto give_up = std::chrono::steady_clock::now() + LOOK_LIMIT;
    while (is_there(id)) {
        if (std::chrono::steady_clock::now() >= give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The numbers a probe writes whole into `file` (probe.cpp), once it has, within LOOK_LIMIT.
inline std::vector<long> numbers_written_in(const std::filesystem::path& file) {
    const auto give_up = std::chrono::steady_clock::now() + LOOK_LIMIT;
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<long> numbers;
    std::ifstream text(file);
    for (long number = 0; text >> number;) {
        numbers.push_back(number);
    }
    return numbers;
}

}  // namespace qeltra::test
