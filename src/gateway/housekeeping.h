// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory's entries (KEY.ASK), kept within bounds outside any request's time:
// the record every gateway process of the directory shares, the admission of new stations by
// the limits a sysop sets, and the daily look through the directory that removes the entries
// left alone for longer than the sysop's expiry and counts those that stay.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/log.h"

namespace qeltra::gateway {

// ---- The station record ---------------------------------------------------------------------
// What every gateway process of one working directory shares about new stations, whichever
// mode started it (the listener's sessions, inetd's, systemd's, ax25d's, URONode's and FBB's
// runs): how many entries the directory holds, how many new stations each peer has made in the
// last hour, the refusals still to be logged, and when the directory was last looked through.
// A small file of a fixed size in the lock folder, read and written under its own lock; a peer
// table of a fixed number of rows, the oldest given up when a new peer needs one.

// The record file, which is also the stamp of the last look through the directory, and its
// lock, in the lock folder (system.h); the lock file is kept, as it is taken for every
// request.
inline constexpr std::string_view STATION_RECORD = "ask-expiry.stamp";
inline constexpr std::string_view STATION_RECORD_LOCK = "stations.lck";
inline constexpr std::size_t RECORD_PEERS = 64;
inline constexpr std::chrono::hours PEER_WINDOW{1};

using WallTime = std::chrono::system_clock::time_point;

// Why a new station is turned away.
enum class StationRefusal {
    none,
    directory_full,  // the directory holds the most entries it may
    peer_limit,      // the peer has made its most new stations this hour
};

struct StationLimits {
    long long max_entries = 0;  // KEY.ASK files in the directory at most; 0: no limit
    int peer_stations = 0;      // new stations per peer and hour at most; 0: no limit
};

// What the gateway turns away, counted per burst across its processes: a new station refused by
// a limit, and a session refused before it started. Each kind is logged once per burst, the
// first at once and the count of the rest after the burst's window (as BurstLog does, log.h).
enum class RefusalKind : std::size_t {
    directory_full,  // a new station: the directory holds the most entries it may
    peer_limit,      // a new station: its peer made its most new stations this hour
    call_sign,       // a session: no call sign the service can take
    second_session,  // a session: its call sign is connected already
};
inline constexpr std::size_t REFUSAL_KINDS = 4;

// One refusal of `kind`: the lines to log for it now, `first` when it starts a burst (after the
// count of the burst before it, if any). Without the record (its lock not to be had, or the
// lock folder not the gateway's), `first` alone, as nothing can be counted.
std::vector<std::string> count_refusal(const std::string& directory, RefusalKind kind,
                                       const std::string& first, WallTime now);

// Whether a new station from `group` (peer_group, listener.h; "" for a peer not limited one by
// one) may be served now. When not, also what to log: the first refusal of a burst at once, the
// count of the others with the next refusal after the window (as BurstLog does, log.h).
struct StationJudgement {
    StationRefusal refusal = StationRefusal::none;
    std::vector<std::string> log_lines;
};
StationJudgement judge_new_station(const std::string& directory, const std::string& group,
                                   const std::string& key, const StationLimits& limits,
                                   WallTime now);

// The counts of refusals not logged yet whose window is over (or all of them, when the
// listener stops), as lines for the log.
std::vector<std::string> take_refusal_lines(const std::string& directory, WallTime now, bool all);

// A new station's entries appeared: one more in the directory, and one more for its peer.
void count_new_station(const std::string& directory, const std::string& group, WallTime now);

// Whether the daily look through the directory is due: the record then says it is made now.
// Without a lock folder there is none: the folder is made by the first run, which comes before
// any entry.
bool claim_daily_look(const std::string& directory, WallTime now);

// The entries counted by a look through the directory (DirectoryLook), in place of the count
// kept since the last look.
void record_entry_count(const std::string& directory, long long entries);

// The counts of the new stations the sessions refused, once their burst is over (`all`: every
// one, as the listener stops), to the log.
void log_station_refusals(const std::string& directory, const Log& log, bool all);

// ---- Admission ------------------------------------------------------------------------------
// Whether a station may be served before its first request: one whose entries (KEY.ASK) are in
// the directory always is; a new one only while the directory holds fewer entries than the
// sysop allows and its peer has made fewer new stations this hour. A new station served is
// counted once its entries appear.

class StationAdmission {
  public:
    // `directory` is the working directory, as checked; `group` is the peer's (peer_group,
    // listener.h), "" when it is not limited one by one. A refusal is logged here, once per
    // burst.
    StationAdmission(std::string directory, const StationLimits& limits, const Log& log,
                     std::string key, std::string group);

    // The line that tells the user why the station is turned away (CR LF); "" when served.
    [[nodiscard]] const std::string& refusal() const { return refusal_; }
    // After a request of a new station: counts it once its entries are there.
    void after_request();

  private:
    std::string directory_;
    std::string key_;
    std::string group_;
    std::string refusal_;
    bool watching_ = false;  // a new station not counted yet
};

// ---- The daily look -------------------------------------------------------------------------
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
// log, and the directory is looked through when that is due. Whether it is due is settled
// before the request, so that the run that makes the lock folder makes no look. `directory`
// is the working directory as its check found it (checks.h); empty (a directory a session
// would refuse), nothing is done.
class AfterReply {
  public:
    AfterReply(std::string directory, int expiry_days, long long max_entries, const Log& log);
    AfterReply(const AfterReply&) = delete;
    AfterReply& operator=(const AfterReply&) = delete;
    ~AfterReply();

  private:
    const Log& log_;
    std::string directory_;  // resolved; empty when nothing is to be done
    int expiry_days_ = 0;
    bool due_ = false;
};

}  // namespace qeltra::gateway
