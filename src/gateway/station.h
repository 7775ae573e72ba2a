// SPDX-License-Identifier: GPL-3.0-or-later
// One way into a station, the same for every mode: the key of its call sign, the working
// directory as it is now (resolved), the verdict of the limits on new stations and, for an
// interactive session, its claim on the call sign. Each step's refusal is logged here, once
// per burst where a peer can repeat it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "gateway/directory_look.h"
#include "gateway/limits.h"
#include "gateway/log.h"
#include "gateway/runner.h"
#include "gateway/system/file_lock.h"

namespace qeltra::gateway {

// One session per call sign at a time. A session claims its station key for as long as it is
// connected; a second session of the same key, in this process or another (the listener's
// sessions, inetd's, systemd's and ax25d's), finds the claim taken and is turned away. The
// claim is a FileLock on KEY.SES in the working directory's lock folder, removed when the
// session ends.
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

// The working directory as a station finds it: refused when it is missing, no directory, or
// one another local user could change (check_trusted_path, trust.h). The message for the log,
// or nothing; `resolved` is then the path to work in.
std::optional<std::string> check_session_directory(const std::string& directory,
                                                   std::string& resolved);

// What the way in asks for.
struct EntryRequest {
    std::string call;       // the call sign as the host gave it
    bool overlong = false;  // the call sign line was over MAX_LINE, its text not kept
    std::string peer;       // the other end of a TCP connection, for the log ("" when none)
    std::string group;      // the peer's (limits.h), "" when it is not limited one by one
    bool admit = true;      // the limits on new stations apply (a request, or a session)
    bool claim = false;     // an interactive session: one per call sign
    // The station is the only one its process serves (not the listener's, which looks after
    // the directory between connections): the housekeeping is done after it
    // (directory_look.h). Whether a look is due is settled before the station is admitted, so
    // that the first run, which makes the lock folder, makes no look.
    bool housekeeping = false;
};

// Why a station was not let in.
enum class EntryRefusal {
    none,
    call_sign,  // no call sign the service can take (status 1)
    directory,  // the working directory is refused (status 1)
    limits,     // a new station the limits turn away (status 0 in a session)
    claimed,    // a session of the call sign is connected already (status 0)
};

// A station let in, or why not.
class StationEntry {
  public:
    StationEntry(const EntryRequest& request, const RunSettings& settings, const Log& log);
    StationEntry(const StationEntry&) = delete;
    StationEntry& operator=(const StationEntry&) = delete;

    [[nodiscard]] EntryRefusal refused() const { return refused_; }
    // The line that tells the user why (CR LF); "" when let in.
    [[nodiscard]] const std::string& refusal() const { return refusal_; }
    // The station key; "" when the call sign was refused.
    [[nodiscard]] const std::string& key() const { return key_; }
    // The settings of the station's runs: the working directory resolved.
    [[nodiscard]] const RunSettings& settings() const { return settings_; }
    // The new station's admission, to count it once its entries appear; nothing when the
    // limits did not apply.
    StationAdmission* admission() { return admission_ ? &*admission_ : nullptr; }

  private:
    void refuse(EntryRefusal why, std::string line);

    RunSettings settings_;
    std::string key_;
    EntryRefusal refused_ = EntryRefusal::none;
    std::string refusal_;
    std::optional<AfterReply> after_;  // first: the last to go, once the station is served
    std::optional<StationAdmission> admission_;
    std::optional<SessionClaim> claim_;
};

}  // namespace qeltra::gateway
