// SPDX-License-Identifier: GPL-3.0-or-later
// Who may be served, and how much: the one value of every limit the sysop sets, the peers that
// count as one (and the node addresses trusted as loopback is), the door's refusal of a
// connection, the admission of a new station by the shared record (station_record.h), and the
// refusals logged once per burst with their count.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/connection.h"
#include "gateway/log.h"
#include "gateway/station_record.h"
#include "gateway/system/peer_address.h"

namespace qeltra::gateway {

// Every limit, as the options set it; one value, used wherever a limit applies.
struct Limits {
    SessionLimits session{std::chrono::seconds(600), std::chrono::seconds(30),
                          std::chrono::seconds(7200)};
    // A run takes milliseconds; one that takes this long is stuck and is stopped. The station
    // lock waited for counts in it: a run ends this long after its request came.
    std::chrono::seconds run_time{10};
    // One session's runs: this many a second on average, and up to `burst` at once.
    int rate = 5;
    int burst = 10;
    // KEY.ASK files unused for this many days are removed (0: never).
    int ask_expiry_days = 30;
    // KEY.ASK files the directory may hold, and new stations one peer may make an hour, before
    // a new station is turned away (0: no limit); sessions one peer may have at once in the
    // listener.
    long long max_entries = 10000;
    int peer_stations = 20;
    int peer_sessions = 10;
    // Node addresses trusted as loopback is: their peers are not limited one by one, as a
    // node's users all come from its address.
    std::vector<AddressPrefix> trusted_nodes;

    [[nodiscard]] StationLimits stations() const { return {max_entries, peer_stations}; }
};

// At most this many sessions at once in the listener.
inline constexpr int MAX_SESSIONS = 100;

// The name under which one peer's sessions and new stations are counted: the IPv4 address
// (also when mapped into IPv6), or the first 64 bits of an IPv6 address, which one site is
// given whole ("2001:db8:1:2::/64"). "" for a loopback address or one of the trusted nodes,
// whose connections are a node's own (LinBPQ's CMDPORT brings all its users from there): such
// peers are not limited one by one.
std::string peer_group(const PeerAddress& address, const std::vector<AddressPrefix>& trusted);

// ---- The door -------------------------------------------------------------------------------

struct DoorRefusal {
    std::string_view line;  // to the peer, CR LF
    std::string reason;     // for the log's count of a burst
    std::string first;      // the log line of the burst's first
};

// With `running` sessions of which `of_group` are of the peer's group ("" when it is not
// limited one by one): why the peer is turned away, or nothing.
std::optional<DoorRefusal> door_refusal(int running, int of_group, const std::string& group,
                                        const PeerAddress& peer, int per_peer);

// ---- Admission of a new station -------------------------------------------------------------
// A station whose entries (KEY.ASK) are in the directory always is served; a new one only
// while the directory holds fewer entries than the sysop allows and its peer has made fewer
// new stations this hour. A new station served is counted once its entries appear.

class StationAdmission {
  public:
    // `directory` is the working directory, as checked; `group` is the peer's, "" when it is
    // not limited one by one; `judgement` the record's of a station without entries (`known`
    // false). What the judgement says to log is logged here.
    StationAdmission(std::string directory, std::string key, std::string group, bool known,
                     const StationJudgement& judgement, const Log& log);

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

// Whether the station's entries (KEY.ASK) are in the directory.
bool station_has_entries(const std::string& directory, const std::string& key);

// ---- Refusals, once per burst ---------------------------------------------------------------

// A refusal before a session started (`kind`), `first` its log line for `station`: logged as
// the record counts it across the gateway's processes.
void log_refusal(const std::string& directory, const Log& log, RefusalKind kind,
                 std::string_view station, const std::string& first);

// The counts of the refusals the gateway's processes made, once their burst is over (`all`:
// every one, as the listener stops), to the log.
void log_station_refusals(const std::string& directory, const Log& log, bool all);

// Events that can come by the thousand a second in one process (connections turned away,
// failed forks, failed accepts) in a log that stays readable: the first of a burst is logged
// at once, the rest are counted and logged as one line a window ("refused 523 connections in
// 10 s: 100 sessions running"), never a line each.
class BurstLog {
  public:
    // Lines of counts read "<verb> N <things> in T s: <reason>", say "refused" and
    // "connections"; T is how long the burst's window lasted, or with `names_window` always
    // the window, as the record's counts say it (log_refusal).
    BurstLog(const Log& log, std::string verb, std::string things,
             std::chrono::seconds window = BURST_WINDOW, bool names_window = false);
    BurstLog(const BurstLog&) = delete;
    BurstLog& operator=(const BurstLog&) = delete;
    ~BurstLog();

    // One event for `reason` (a text of a few kinds, without a peer's address in it): `first`
    // is logged when it starts a burst of that reason; otherwise the event is counted.
    void add(const std::string& reason, const std::string& first,
             std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    // Logs the counts of the windows that are over; a window with nothing counted ends the
    // burst, so that the next event is logged at once again.
    void tend(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

  private:
    struct Burst {
        std::string reason;
        std::chrono::steady_clock::time_point since;
        long long counted = 0;
    };
    void flush(Burst& burst, std::chrono::steady_clock::time_point now);

    const Log& log_;  // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
    std::string verb_;
    std::string things_;
    std::chrono::seconds window_;
    bool names_window_;
    std::vector<Burst> bursts_;
};

}  // namespace qeltra::gateway
