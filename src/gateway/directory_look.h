// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory's entries (KEY.ASK) kept within bounds outside any request's time: the
// daily look through the directory that removes the entries left alone for longer than the
// sysop's expiry and counts those that stay, for the limit on entries (limits.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gateway/log.h"

namespace qeltra::gateway {

// Never in a request's time: the listener looks a few files at a time between connections; the
// modes that serve one session or one request look after the reply.

// The files one look takes in at the most: past them it ends, its count untold.
inline constexpr std::size_t MAX_LOOKED_AT = 100000;

using FileTime = std::filesystem::file_time_type;

// Whether a look is due, at most once a day (claim_daily_look); none when there is nothing to
// do (no expiry and no limit on entries).
bool look_due(const std::string& directory, int expiry_days, long long max_entries);

// One look, made in steps.
class DirectoryLook {
  public:
    // Entries last written more than `expiry_days` before `now` go (0: none do).
    DirectoryLook(const std::string& directory, int expiry_days, FileTime now);

    // Looks at up to `files` more files; false once the look is over, when the count of the
    // entries left has been recorded. Symbolic links and anything but plain files are left
    // alone; what cannot be removed stays for the next time.
    bool step(std::size_t files);

  private:
    std::string directory_;
    FileTime oldest_;
    bool expire_;
    std::filesystem::directory_iterator entry_;
    std::size_t looked_at_ = 0;
    long long entries_ = 0;
    bool over_ = false;
};

// The listener's looks: whether one is due is asked once a minute, and one under way takes a
// few files at a time between connections.
class ListenerLook {
  public:
    // Takes the next few files when a look is due or under way; whether there is more to do
    // at once.
    bool tend(const std::string& directory, int expiry_days, long long max_entries);
    // The settings changed: a look under way is given up, and the next one is due at once.
    void restart();

  private:
    std::optional<DirectoryLook> look_;
    std::chrono::steady_clock::time_point next_check_{};
};

// The modes that serve one session or one request do their housekeeping after the user has
// had the reply: the count of the refusals of other processes whose burst is over goes to the
// log, and the directory is looked through when that is due. Both are settled before the
// request, in the station's one visit to the record (station.h), so that the run that makes
// the lock folder makes no look.
class AfterReply {
  public:
    // `due`: the look is due (the station record's visit claimed it); `refusal_lines`: the
    // counts the visit took, to log.
    AfterReply(std::string directory, int expiry_days, bool due,
               std::vector<std::string> refusal_lines, const Log& log);
    AfterReply(const AfterReply&) = delete;
    AfterReply& operator=(const AfterReply&) = delete;
    ~AfterReply();

  private:
    const Log& log_;
    std::string directory_;  // resolved; empty when nothing is to be done
    int expiry_days_ = 0;
    bool due_ = false;
    std::vector<std::string> refusal_lines_;
};

}  // namespace qeltra::gateway
