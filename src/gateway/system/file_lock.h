// SPDX-License-Identifier: GPL-3.0-or-later
// The locks and files of the gateway in the working directory: its private lock folder, the
// locks that put its runs and sessions in order, and a run's reply file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qeltra::gateway {

// The gateway's own folder inside the working directory, private to the user it runs as: the
// station and session locks and the station record. Nothing of it is a station's file.
inline constexpr std::string_view LOCK_FOLDER = ".qeltra-locks";

// The file `name` in the lock folder of `directory`.
inline std::string lock_folder_file(const std::string& directory, std::string_view name) {
    return directory + "/" + std::string(LOCK_FOLDER) + "/" + std::string(name);
}

// How taking a lock ended.
enum class LockState {
    held,       // the lock is ours until the FileLock is destroyed
    unlocked,   // the lock folder cannot be made (a directory that cannot be written): nothing
                // is locked and the caller goes on without it
    timed_out,  // another holder kept it until the deadline
    refused,    // the lock folder or file is there but not ours to use; `problem` says why
};

// What becomes of a lock file when its holder lets go.
enum class LockFileEnd {
    removed,  // a lock of one of many names (a station's): none outlives those that use it
    kept,     // a lock of one fixed name, taken for every request: no file made and removed
              // each time
};

// Holds the lock on `path` (a lock file in the lock folder, made when missing) from
// construction to destruction, waiting until `deadline` at the most while another holder, in
// this process or another, has it. The lock is only an order between the gateway's own runs
// and sessions. A holder that removes the file when it lets go does so while it still holds
// it: one that was waiting on the removed file takes the lock on the file made after it.
class FileLock {
  public:
    FileLock(const std::string& path, std::chrono::steady_clock::time_point deadline,
             LockFileEnd end = LockFileEnd::removed);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    [[nodiscard]] LockState state() const { return state_; }
    [[nodiscard]] const std::string& problem() const { return problem_; }

  private:
    std::string path_;
    std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows (-1: none)
    LockFileEnd end_;
    LockState state_ = LockState::unlocked;
    std::string problem_;
};

// The file at `path` (a run's reply, the station record, the configuration file), up to
// `limit` bytes; `found` says whether there was one to read (a symbolic link does not count on
// POSIX).
std::string read_file_within(const std::string& path, std::size_t limit, bool& found);

// Writes `bytes` over the start of the file at `path`, made when missing (never through a
// symbolic link on POSIX): whether all of them were written.
bool write_file_start(const std::string& path, std::string_view bytes);

// Removes the file at `path` if there is one.
void remove_file(const std::string& path);

}  // namespace qeltra::gateway
