// SPDX-License-Identifier: GPL-3.0-or-later
// The files of one station in the working directory as the gateway's runs of qeltra use them:
// the lock that puts the runs of one key in order, and the reply file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qeltra::gateway {

// The gateway's own folder inside the working directory, private to the user it runs as: the
// station locks and the stamp of the last clean-up. Nothing of it is a station's file.
inline constexpr std::string_view LOCK_FOLDER = ".qeltra-locks";

// The lock file of the station `key` in the lock folder of `directory`.
inline std::string station_lock_path(const std::string& directory, std::string_view key) {
    return directory + "/" + std::string(LOCK_FOLDER) + "/" + std::string(key) + ".LCK";
}

// How taking a station lock ended.
enum class LockState {
    held,       // the lock is ours until the StationLock is destroyed
    unlocked,   // the lock folder cannot be made (a directory that cannot be written): nothing
                // is locked and qeltra still runs, and says what is wrong
    timed_out,  // another run held it until the deadline
    refused,    // the lock folder or file is there but not ours to use; `problem` says why
};

// Holds the lock on `path` (a lock file in the lock folder, made when missing) from
// construction to destruction, waiting until `deadline` at the most while another run of the
// gateway holds it. The lock is only an order between the gateway's own runs. The holder
// removes the file when it lets go, so no lock file outlives the runs that use it; a run that
// was waiting on the removed file takes the lock on the file made after it.
class StationLock {
  public:
    StationLock(const std::string& path, std::chrono::steady_clock::time_point deadline);
    StationLock(const StationLock&) = delete;
    StationLock& operator=(const StationLock&) = delete;
    ~StationLock();

    [[nodiscard]] LockState state() const { return state_; }
    [[nodiscard]] const std::string& problem() const { return problem_; }

  private:
    std::string path_;
    std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows (-1: none)
    LockState state_ = LockState::unlocked;
    std::string problem_;
};

// The file at `path`, up to `limit` bytes; `found` says whether there was one (a symbolic
// link does not count on POSIX).
std::string read_reply_file(const std::string& path, std::size_t limit, bool& found);

// Removes the file at `path` if there is one.
void remove_file(const std::string& path);

}  // namespace qeltra::gateway
