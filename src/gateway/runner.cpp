// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/runner.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "gateway/system/file_lock.h"
#include "process/command_of.h"
#include "process/process.h"
#include "request_line/request_line.h"

namespace qeltra::gateway {

namespace {

// What the gateway keeps of a run's console output for the log.
constexpr std::size_t MAX_CONSOLE = 512;
// Exit codes from here up are Windows exceptions (an access violation is 0xC0000005), not
// statuses; a POSIX exit status never comes near.
constexpr std::int64_t FIRST_EXCEPTION_CODE = 0xC0000000;
// qeltra's status after a run it ended with one of its failures.
constexpr std::int64_t FAILURE_STATUS = 1;

process::Command run_command(const RunSettings& settings, std::string_view key,
                             const std::vector<std::string>& words,
                             std::chrono::milliseconds time_limit) {
    // The program skips its own name and reads the rest: on Windows the line as it stands.
    process::Command command =
        process::command_of(settings.program, request_line::request_arguments(key, key, words));
    command.directory = settings.directory;
    command.output = process::Output::with_error;
    command.error = process::Output::captured;
    command.time_limit = time_limit;
    command.stop = settings.stop;
    command.capture_limit = MAX_CONSOLE;
    command.file_size_limit = MAX_RUN_FILE_SIZE;
    return command;
}

// How the run ended and what it said, on one line for the log.
std::string describe(const process::Result& result) {
    if (result.ending == process::Ending::not_started) {
        return result.failure;
    }
    std::string ending;
    if (result.ending == process::Ending::signalled) {
        ending = "qeltra was ended by signal " + std::to_string(result.code);
#ifdef SIGXFSZ
        if (result.code == SIGXFSZ) {
            ending += " (a file reached " + std::to_string(MAX_RUN_FILE_SIZE) +
                      " bytes, the most a run may write)";
        }
#endif
    } else if (result.code >= FIRST_EXCEPTION_CODE) {
        std::array<char, 24> hex{};
        static_cast<void>(std::snprintf(hex.data(), hex.size(), "0x%08llX",
                                        static_cast<unsigned long long>(result.code)));
        ending = "qeltra ended with exception " + std::string(hex.data());
    } else {
        ending = "qeltra exited with status " + std::to_string(result.code);
    }
    std::string shown;
    for (const char c : result.error + result.failure) {
        shown += (c == '\r' || c == '\n' || c == '\a') ? ' ' : c;
    }
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    return shown.empty() ? ending : ending + ": " + shown;
}

}  // namespace

Answer run_qeltra(const RunSettings& settings, std::string_view key,
                  const std::vector<std::string>& words) {
    const auto deadline = std::chrono::steady_clock::now() + settings.limits.run_time;
    const FileLock lock(lock_folder_file(settings.directory, std::string(key) + ".LCK"), deadline);
    Answer answer;
    if (lock.state() == LockState::timed_out || lock.state() == LockState::refused) {
        answer.problem = lock.state() == LockState::refused
                             ? lock.problem()
                             : "another run of " + std::string(key) + " held its lock for " +
                                   std::to_string(settings.limits.run_time.count()) + " s";
        return answer;
    }
    // A reply left from an earlier request must not pass for this one's when qeltra cannot run.
    const std::string reply_path = settings.directory + "/" + request_line::reply_file_name(key);
    remove_file(reply_path);

    const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline - std::chrono::steady_clock::now()),
                               std::chrono::milliseconds(1));
    const process::Result result = process::run(run_command(settings, key, words, left));

    bool found = false;
    answer.reply = read_file_within(reply_path, MAX_REPLY + 1, found);
    answer.cut = answer.reply.size() > MAX_REPLY;
    answer.reply.resize(std::min(answer.reply.size(), MAX_REPLY));
    // Relayed from here: the user's reply is no file of the station's to keep.
    remove_file(reply_path);
    const bool exited_zero = result.ending == process::Ending::exited && result.code == 0;
    answer.complete = found && exited_zero;
    answer.qeltra_failed =
        result.ending == process::Ending::exited && result.code == FAILURE_STATUS;
    if (!answer.complete) {
        answer.problem = result.ending == process::Ending::timed_out
                             ? "qeltra took longer than " +
                                   std::to_string(settings.limits.run_time.count()) + " s"
                         : result.ending == process::Ending::stopped
                             ? "qeltra was ended: the gateway is stopping"
                         : !found && exited_zero ? "qeltra left no reply file"
                                                 : describe(result);
    }
    return answer;
}

}  // namespace qeltra::gateway
