// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory kept in order outside any request's time: the daily look through the
// directory that removes the entries (KEY.ASK) left alone for longer than the sysop's expiry
// and counts those that stay, for the limit on entries (limits.h); and, at the same look, the
// index of the country file made afresh where the file has changed (qeltra --prepare), so that
// no request pays for it.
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

// Whether a look is due, at most once a day (claim_daily_look).
bool look_due(const std::string& directory);

// Whether the look goes through the entries: not without an expiry or a limit on entries.
bool looks_at_entries(int expiry_days, long long max_entries);

// Has `program` make the index of the country file of `directory` (PROGRAM --prepare, run
// there), within a few seconds; what it says goes to the log only where it leaves no index to
// use, the dx verbs being on.
void prepare_country_index(const std::string& program, const std::string& directory,
                           const Log& log);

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
    // Whether a look has come due since the last call: the index is then made afresh, apart
    // from the listener's loop.
    bool take_preparation();
    // The settings changed: a look under way is given up, and the next one is due at once.
    void restart();

  private:
    std::optional<DirectoryLook> look_;
    bool preparation_due_ = false;
    std::chrono::steady_clock::time_point next_check_{};
};

// The modes that serve one session or one request do their housekeeping after the user has
// had the reply: the count of the refusals of other processes whose burst is over goes to the
// log, and the directory is looked through, and the country file's index made afresh, when
// that is due. Both are settled before the request, in the station's one visit to the record
// (station.h), so that the run that makes the lock folder makes no look.
class AfterReply {
  public:
    // `due`: the look is due (the station record's visit claimed it); `entries`: it goes
    // through the entries (looks_at_entries); `refusal_lines`: the counts the visit took, to
    // log.
    AfterReply(std::string directory, std::string program, int expiry_days, bool entries, bool due,
               std::vector<std::string> refusal_lines, const Log& log);
    AfterReply(const AfterReply&) = delete;
    AfterReply& operator=(const AfterReply&) = delete;
    ~AfterReply();

  private:
    const Log& log_;
    std::string directory_;  // resolved; empty when nothing is to be done
    std::string program_;
    int expiry_days_ = 0;
    bool entries_ = false;
    bool due_ = false;
    std::vector<std::string> refusal_lines_;
};

}  // namespace qeltra::gateway
