// SPDX-License-Identifier: GPL-3.0-or-later
// What every gateway process of one working directory shares about new stations, whichever
// mode started it (the listener's sessions, inetd's, systemd's, ax25d's, URONode's and FBB's
// runs): how many entries the directory holds, how many new stations each peer has made in the
// last hour, the refusals still to be logged, and when the directory was last looked through.
// A small file of a fixed size in the lock folder, read and written under its own lock; a peer
// table of a fixed number of rows, the oldest given up when a new peer needs one.
//
// The limits rest on it, so it fails closed: a record that cannot be read or written refuses
// new stations (stations with entries are still served) and says why; one that is not of this
// form, or something else in its place, is made again where it can be.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qeltra::gateway {

// The record file, which is also the stamp of the last look through the directory, and its
// lock, in the lock folder (file_lock.h); the lock file is kept, as it is taken for every
// request.
inline constexpr std::string_view STATION_RECORD = "ask-expiry.stamp";
inline constexpr std::string_view STATION_RECORD_LOCK = "stations.lck";
inline constexpr std::size_t RECORD_PEERS = 64;
inline constexpr std::chrono::hours PEER_WINDOW{1};
// Events that can come by the thousand a second are logged once a window, with a count.
inline constexpr std::chrono::seconds BURST_WINDOW{10};

using WallTime = std::chrono::system_clock::time_point;

// Why a new station is turned away.
enum class StationRefusal {
    none,
    directory_full,      // the directory holds the most entries it may
    peer_limit,          // the peer has made its most new stations this hour
    record_unavailable,  // the record cannot be read or written: nothing can be counted
};

struct StationLimits {
    long long max_entries = 0;  // KEY.ASK files in the directory at most; 0: no limit
    int peer_stations = 0;      // new stations per peer and hour at most; 0: no limit
};

// What the gateway turns away, counted per burst across its processes: a new station refused by
// a limit, and a session refused before it started. Each kind is logged once per burst, the
// first at once and the count of the rest after the burst's window.
enum class RefusalKind : std::size_t {
    directory_full,  // a new station: the directory holds the most entries it may
    peer_limit,      // a new station: its peer made its most new stations this hour
    call_sign,       // a session: no call sign the service can take
    second_session,  // a session: its call sign is connected already
};
inline constexpr std::size_t REFUSAL_KINDS = 4;

// Whether a new station from `group` (limits.h; "" for a peer not limited one by one) may be
// served now. When not, also what to log: the first refusal of a burst at once, the count of
// the others with the next refusal after the window; for an unavailable record, why.
struct StationJudgement {
    StationRefusal refusal = StationRefusal::none;
    std::vector<std::string> log_lines;
};
StationJudgement judge_new_station(const std::string& directory, const std::string& group,
                                   const std::string& key, const StationLimits& limits,
                                   WallTime now);

// A new station's entries appeared: one more in the directory, and one more for its peer.
void count_new_station(const std::string& directory, const std::string& group, WallTime now);

// One refusal of `kind`: the lines to log for it now, `first` when it starts a burst (after the
// count of the burst before it, if any). Without the record, `first` alone, as nothing can be
// counted.
std::vector<std::string> count_refusal(const std::string& directory, RefusalKind kind,
                                       const std::string& first, WallTime now);

// The counts of refusals not logged yet whose window is over (or all of them, when the
// listener stops), as lines for the log.
std::vector<std::string> take_refusal_lines(const std::string& directory, WallTime now, bool all);

// Whether the daily look through the directory is due: the record then says it is made now.
// Without a lock folder there is none: the folder is made by the first run, which comes before
// any entry.
bool claim_daily_look(const std::string& directory, WallTime now);

// What a station's request wants of the record, in one visit under its lock: every gateway
// process but the listener visits it once per station, so that a one-shot start takes the
// lock once.
struct VisitWants {
    // A station without entries yet, judged by `limits` for `group`.
    bool new_station = false;
    std::string group;
    std::string key;
    StationLimits limits;
    // The housekeeping of a process that serves one station: the counts of the refusals of
    // other processes whose burst is over, and, with `look`, the claim of the day's look.
    bool housekeeping = false;
    bool look = false;
};

struct RecordVisit {
    StationJudgement judgement;  // none when not judged
    bool look_due = false;
    std::vector<std::string> refusal_lines;
};

RecordVisit visit_record(const std::string& directory, const VisitWants& wants, WallTime now);

// The entries counted by a look through the directory, in place of the count kept since the
// last look.
void record_entry_count(const std::string& directory, long long entries);

}  // namespace qeltra::gateway
