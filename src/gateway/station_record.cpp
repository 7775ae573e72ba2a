// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/station_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "gateway/log.h"
#include "gateway/system/file_lock.h"

namespace qeltra::gateway {

namespace {

// The record is taken for a moment only; when another process keeps it longer (a stuck one),
// this one counts nothing and refuses new stations rather than keep its user waiting.
constexpr std::chrono::milliseconds RECORD_WAIT{1000};
constexpr std::uint32_t RECORD_MARK = 0x51475232;  // "QGR2"
constexpr std::size_t GROUP_SIZE = 48;             // an IPv6 /64 in text is at most 24

struct PeerRow {
    std::array<char, GROUP_SIZE> group{};
    std::int64_t since = 0;  // seconds since the epoch: the start of the peer's hour
    std::int64_t count = 0;  // new stations in it
};

struct RefusalTally {
    std::int64_t since = 0;  // the start of the burst's window
    std::int64_t count = 0;  // refusals in it not logged yet
};

struct Record {
    std::uint32_t mark = RECORD_MARK;
    std::uint32_t spare = 0;
    std::int64_t entries = 0;
    std::int64_t last_look = 0;  // seconds since the epoch
    std::array<RefusalTally, REFUSAL_KINDS> refusals{};
    std::array<PeerRow, RECORD_PEERS> peers{};
};

std::int64_t seconds_of(WallTime time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// Whether `path` holds a plain file, or nothing: anything else in the record's place (a
// directory, a link) is removed, in the gateway's private folder, so that the record can be
// made again; false when it cannot be.
bool record_place_usable(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
        return true;
    }
    return std::filesystem::remove(path, error) && !error;
}

// Reads the record under its lock, lets `change` alter it, and writes it back when `change`
// says it did. A record that is missing or not of this form starts afresh. Nothing, or why the
// record could not be used: its lock not to be had, something in its place that cannot be
// removed, or a write that failed.
std::optional<std::string> update_record(const std::string& directory,
                                         const std::function<bool(Record&)>& change) {
    const FileLock lock(lock_folder_file(directory, STATION_RECORD_LOCK),
                        std::chrono::steady_clock::now() + RECORD_WAIT, LockFileEnd::kept);
    if (lock.state() == LockState::unlocked) {
        // No lock folder can be made: the directory cannot be written, so no station can add
        // an entry and no limit can be passed; the runs say what is wrong.
        return std::nullopt;
    }
    if (lock.state() != LockState::held) {
        return lock.state() == LockState::timed_out
                   ? "another process held its lock for " + std::to_string(RECORD_WAIT.count()) +
                         " ms"
                   : lock.problem();
    }
    const std::string path = lock_folder_file(directory, STATION_RECORD);
    if (!record_place_usable(path)) {
        return path + " is not a plain file and cannot be removed";
    }
    Record record;
    bool found = false;
    const std::string bytes = read_file_within(path, sizeof record, found);
    Record read;
    std::memcpy(&read, bytes.data(), std::min(bytes.size(), sizeof read));
    if (bytes.size() == sizeof read && read.mark == RECORD_MARK) {
        record = read;
    }
    if (!change(record)) {
        return std::nullopt;
    }
    // Written over in place, as it keeps its size: no blocks given up and taken again.
    std::string written(sizeof record, '\0');
    std::memcpy(written.data(), &record, sizeof record);
    if (!write_file_start(path, written)) {
        return "cannot write " + path;
    }
    return std::nullopt;
}

bool has_lock_folder(const std::string& directory) {
    std::error_code error;
    return std::filesystem::is_directory(
        std::filesystem::symlink_status(std::filesystem::path(directory) / LOCK_FOLDER, error));
}

std::string_view group_of(const PeerRow& row) {
    return {row.group.data(), strnlen(row.group.data(), row.group.size())};
}

// The row of `group`, made afresh in place of the oldest when there is none; its hour starts
// again when the last is over.
PeerRow& peer_row(Record& record, const std::string& group, std::int64_t now) {
    const std::int64_t window = std::chrono::seconds(PEER_WINDOW).count();
    std::size_t at = 0;
    while (at < record.peers.size() && group_of(record.peers.at(at)) != group) {
        ++at;
    }
    if (at == record.peers.size()) {
        at = 0;
        for (std::size_t other = 1; other < record.peers.size(); ++other) {
            at = record.peers.at(other).since < record.peers.at(at).since ? other : at;
        }
        record.peers.at(at) = PeerRow{};
        std::memcpy(record.peers.at(at).group.data(), group.data(),
                    std::min(group.size(), GROUP_SIZE - 1));
    }
    PeerRow& row = record.peers.at(at);
    if (now < row.since || now - row.since >= window) {
        row.since = now;
        row.count = 0;
    }
    return row;
}

// What each kind's count line says: what was refused, and why, without the limits' numbers,
// which can change between the refusals of a burst.
struct RefusalText {
    std::string_view things;
    std::string_view reason;
};
constexpr std::array<RefusalText, REFUSAL_KINDS> REFUSAL_TEXTS{{
    {"new stations", "the directory holds the most entries it may"},
    {"new stations", "an address brought the most new stations it may in an hour"},
    {"sessions", REFUSED_CALL_SIGNS},
    {"sessions", "a second session of a call sign"},
}};

std::string count_line(const RefusalTally& tally, RefusalKind kind) {
    const RefusalText& text = REFUSAL_TEXTS.at(static_cast<std::size_t>(kind));
    return "refused " + std::to_string(tally.count) + " " + std::string(text.things) + " in " +
           std::to_string(std::chrono::seconds(BURST_WINDOW).count()) +
           " s: " + std::string(text.reason);
}

// One refusal of `kind` in the record: counted when its burst is going on; otherwise its burst
// starts with it, and `lines` gets the count of the burst before it and `first`.
void tally(Record& record, RefusalKind kind, const std::string& first, std::int64_t seconds,
           std::vector<std::string>& lines) {
    RefusalTally& counted = record.refusals.at(static_cast<std::size_t>(kind));
    const std::int64_t window = std::chrono::seconds(BURST_WINDOW).count();
    if (counted.since != 0 && seconds >= counted.since && seconds - counted.since < window) {
        ++counted.count;
        return;
    }
    if (counted.count > 0) {
        lines.push_back(count_line(counted, kind));
    }
    lines.push_back(first);
    counted = {seconds, 0};
}

// Whether a new station is judged at all: only where a limit can apply to it.
bool limits_apply(const StationLimits& limits, const std::string& group) {
    return limits.max_entries > 0 || (limits.peer_stations > 0 && !group.empty());
}

// The judgement of a new station in the record; whether the record changed.
bool judge_in(Record& record, const std::string& group, const std::string& key,
              const StationLimits& limits, std::int64_t seconds, StationJudgement& judgement) {
    std::string limit;
    if (limits.max_entries > 0 && record.entries >= limits.max_entries) {
        judgement.refusal = StationRefusal::directory_full;
        limit = std::to_string(limits.max_entries) + " entries in the directory";
    } else if (limits.peer_stations > 0 && !group.empty() &&
               peer_row(record, group, seconds).count >= limits.peer_stations) {
        judgement.refusal = StationRefusal::peer_limit;
        limit =
            std::to_string(limits.peer_stations) + " new stations from " + group + " in an hour";
    } else {
        return !group.empty();  // a new peer row, or an hour started again
    }
    tally(record,
          judgement.refusal == StationRefusal::directory_full ? RefusalKind::directory_full
                                                              : RefusalKind::peer_limit,
          "refused the new station " + key + ": " + limit, seconds, judgement.log_lines);
    return true;
}

// The stamp, in the lock folder, of the last line that said the record cannot be used: while
// it lasts, one line a burst window, whichever process refuses.
constexpr std::string_view UNUSABLE_STAMP = "record-unusable.stamp";

// Whether a line saying the record cannot be used is due at `now`: none for a window after the
// last, as its stamp says; the stamp is made now when it is. Without a stamp to be had, every
// refusal says so.
bool unusable_line_due(const std::string& directory, WallTime now) {
    const std::string stamp = lock_folder_file(directory, UNUSABLE_STAMP);
    std::error_code error;
    const auto last = std::filesystem::last_write_time(stamp, error);
    if (!error) {
        const auto last_wall = std::chrono::file_clock::to_sys(last);
        // Either way: the stamp is the file system's time, `now` the caller's.
        if (now < last_wall + BURST_WINDOW && last_wall < now + BURST_WINDOW) {
            return false;
        }
    }
    std::filesystem::remove(stamp, error);
    write_file_start(stamp, "");
    return true;
}

// A record that cannot be used turns the new station away: the limits cannot be kept.
void judge_unavailable(const std::string& directory, const std::string& key,
                       const std::string& problem, WallTime now, StationJudgement& judgement) {
    judgement.refusal = StationRefusal::record_unavailable;
    judgement.log_lines.clear();
    if (unusable_line_due(directory, now)) {
        judgement.log_lines.push_back("refused the new station " + key +
                                      ": the station record cannot be used (" + problem +
                                      "), so the limits cannot be kept; said once in " +
                                      std::to_string(BURST_WINDOW.count()) + " s while it lasts");
    }
}

// The counts of the refusals whose window is over (or all), taken out of the record into
// `lines`; whether there were any.
bool take_in(Record& record, std::int64_t seconds, bool all, std::vector<std::string>& lines) {
    const std::int64_t window = std::chrono::seconds(BURST_WINDOW).count();
    const std::size_t before = lines.size();
    for (std::size_t kind = 0; kind < record.refusals.size(); ++kind) {
        RefusalTally& counted = record.refusals.at(kind);
        const bool over = seconds < counted.since || seconds - counted.since >= window;
        if (counted.count > 0 && (all || over)) {
            lines.push_back(count_line(counted, static_cast<RefusalKind>(kind)));
            counted.count = 0;
        }
    }
    return lines.size() > before;
}

// Whether the day's look is due; the record then says it is made now.
bool claim_in(Record& record, std::int64_t seconds) {
    const std::int64_t day = std::chrono::seconds(std::chrono::hours(24)).count();
    if (record.last_look <= seconds && seconds - record.last_look < day) {
        return false;
    }
    record.last_look = seconds;
    return true;
}

}  // namespace

StationJudgement judge_new_station(const std::string& directory, const std::string& group,
                                   const std::string& key, const StationLimits& limits,
                                   WallTime now) {
    StationJudgement judgement;
    if (!limits_apply(limits, group)) {
        return judgement;
    }
    const auto problem = update_record(directory, [&](Record& record) {
        return judge_in(record, group, key, limits, seconds_of(now), judgement);
    });
    if (problem) {
        judge_unavailable(directory, key, *problem, now, judgement);
    }
    return judgement;
}

std::vector<std::string> count_refusal(const std::string& directory, RefusalKind kind,
                                       const std::string& first, WallTime now) {
    std::vector<std::string> lines;
    const auto problem = update_record(directory, [&](Record& record) {
        tally(record, kind, first, seconds_of(now), lines);
        return true;
    });
    if (problem) {
        lines.assign(1, first);
    }
    return lines;
}

std::vector<std::string> take_refusal_lines(const std::string& directory, WallTime now, bool all) {
    std::vector<std::string> lines;
    if (!has_lock_folder(directory)) {
        return lines;  // nothing was refused there yet, and the folder is not made for that
    }
    update_record(directory,
                  [&](Record& record) { return take_in(record, seconds_of(now), all, lines); });
    return lines;
}

void count_new_station(const std::string& directory, const std::string& group, WallTime now) {
    update_record(directory, [&](Record& record) {
        ++record.entries;
        if (!group.empty()) {
            ++peer_row(record, group, seconds_of(now)).count;
        }
        return true;
    });
}

bool claim_daily_look(const std::string& directory, WallTime now) {
    if (!has_lock_folder(directory)) {
        return false;
    }
    bool due = false;
    update_record(directory, [&](Record& record) {
        due = claim_in(record, seconds_of(now));
        return due;
    });
    return due;
}

RecordVisit visit_record(const std::string& directory, const VisitWants& wants, WallTime now) {
    RecordVisit visit;
    const bool judge = wants.new_station && limits_apply(wants.limits, wants.group);
    // The look and the counts only where the lock folder was there before this visit: the
    // first run, which makes it, makes no look, and nothing was refused there yet.
    const bool housekeeping = wants.housekeeping && has_lock_folder(directory);
    if (!judge && !housekeeping) {
        return visit;
    }
    const std::int64_t seconds = seconds_of(now);
    const auto problem = update_record(directory, [&](Record& record) {
        bool changed = false;
        if (housekeeping) {
            visit.look_due = wants.look && claim_in(record, seconds);
            changed = take_in(record, seconds, false, visit.refusal_lines) || visit.look_due;
        }
        if (judge) {
            changed =
                judge_in(record, wants.group, wants.key, wants.limits, seconds, visit.judgement) ||
                changed;
        }
        return changed;
    });
    if (problem && judge) {
        judge_unavailable(directory, wants.key, *problem, now, visit.judgement);
    }
    return visit;
}

void record_entry_count(const std::string& directory, long long entries) {
    update_record(directory, [&](Record& record) {
        record.entries = entries;
        return true;
    });
}

}  // namespace qeltra::gateway
