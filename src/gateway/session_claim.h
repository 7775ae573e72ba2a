// SPDX-License-Identifier: GPL-3.0-or-later
// One session per call sign at a time. A session claims its station key for as long as it is
// connected; a second session of the same key, in this process or another (the listener's
// sessions, inetd's, systemd's and ax25d's), finds the claim taken and is turned away. On POSIX
// the claim is a lock on KEY.SES in the working directory's private lock folder, removed when
// the session ends; the Windows gateway, whose sessions are threads of one process, keeps them
// in a list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qeltra::gateway {

// The folder in the working directory where the gateway keeps its locks, closed to others.
inline constexpr std::string_view LOCK_FOLDER = ".qeltra-locks";

class SessionClaim {
  public:
    // Waits a moment for a session of `key` that is just ending. When the claim cannot be made
    // at all (no lock folder can be made), the session goes on unclaimed.
    SessionClaim(const std::string& directory, std::string_view key);
    SessionClaim(const SessionClaim&) = delete;
    SessionClaim& operator=(const SessionClaim&) = delete;
    ~SessionClaim();

    // Another session of the key is connected.
    bool taken() const { return taken_; }

  private:
    std::string name_;  // the lock file (POSIX) or the key (Windows)
    std::intptr_t handle_ = -1;
    bool taken_ = false;
};

}  // namespace qeltra::gateway
