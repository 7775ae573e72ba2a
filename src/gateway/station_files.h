// The files of one station in the working directory as the gateway's runs of qeltra use them:
// the lock that puts the runs of one key in order, and the reply file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qeltra::gateway {

// Holds the lock on `path` (KEY.LCK, made when missing) from construction to destruction,
// waiting as long as another run of the gateway holds it. The lock is only an order between
// the gateway's own runs: when the file cannot be made (a directory that cannot be written),
// nothing is locked and qeltra still runs and says what is wrong.
class StationLock {
  public:
    explicit StationLock(const std::string& path);
    StationLock(const StationLock&) = delete;
    StationLock& operator=(const StationLock&) = delete;
    ~StationLock();

  private:
    std::intptr_t handle_;
};

// The file at `path`, up to `limit` bytes; `found` says whether there was one (a symbolic
// link does not count on POSIX).
std::string read_reply_file(const std::string& path, std::size_t limit, bool& found);

// Removes the file at `path` if there is one.
void remove_file(const std::string& path);

}  // namespace qeltra::gateway
