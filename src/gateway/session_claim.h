// SPDX-License-Identifier: GPL-3.0-or-later
// One session per call sign at a time. A session claims its station key for as long as it is
// connected; a second session of the same key, in this process or another (the listener's
// sessions, inetd's, systemd's and ax25d's), finds the claim taken and is turned away. The
// claim is a FileLock on KEY.SES in the working directory's lock folder, removed when the
// session ends.
#pragma once

#include <string>
#include <string_view>

#include "gateway/file_lock.h"

namespace qeltra::gateway {

class SessionClaim {
  public:
    // Waits a moment for a session of `key` that is just ending. When the claim cannot be made
    // at all (no lock folder can be made, or what is there is not the gateway's own), the
    // session goes on unclaimed: its runs say what is wrong.
    SessionClaim(const std::string& directory, std::string_view key);

    // Another session of the key is connected.
    [[nodiscard]] bool taken() const { return lock_.state() == LockState::timed_out; }

  private:
    FileLock lock_;
};

}  // namespace qeltra::gateway
