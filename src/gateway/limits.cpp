// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/limits.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "gateway/messages.h"
#include "request_line/request_line.h"

namespace qeltra::gateway {

namespace {

// The bytes of an IPv6 address that one site is given whole.
constexpr std::size_t SITE_BYTES = 8;

}  // namespace

std::string peer_group(const PeerAddress& address, const std::vector<AddressPrefix>& trusted) {
    // Unmapping comes first, so an IPv4 peer gets the same group whether it arrived plain or
    // mapped into IPv6, and is compared with the trusted prefixes in its plain form.
    const PeerAddress plain = unmapped(address);
    if (is_loopback(plain) ||
        std::any_of(trusted.begin(), trusted.end(),
                    [&](const AddressPrefix& node) { return in_prefix(plain, node); })) {
        return {};
    }
    if (plain.family == PeerAddress::Family::ipv4) {
        return address_text(plain);
    }
    PeerAddress site = plain;
    // Bytes 8 to 15 are cleared, so every host of one site gives the same text: 2001:db8:1:2::5
    // and 2001:db8:1:2::9 both become "2001:db8:1:2::/64".
    std::fill(site.bytes.begin() + SITE_BYTES, site.bytes.end(), 0);
    return address_text(site) + "/64";
}

std::optional<DoorRefusal> door_refusal(int running, int of_group, const std::string& group,
                                        const PeerAddress& peer, int per_peer) {
    // The total is checked before the group and holds for peers without a group too. `running`
    // leaves out the connection being judged: at 99 it is let in as the hundredth, at 100 it is
    // refused.
    if (running >= MAX_SESSIONS) {
        const std::string reason = std::to_string(MAX_SESSIONS) + " sessions running";
        return DoorRefusal{BUSY, reason, "refused a connection: " + reason};
    }
    if (!group.empty() && of_group >= per_peer) {
        // The reason leaves the address out because BurstLog groups events by this text: refusals
        // of many peers then share one burst, and only its first line names a peer.
        const std::string reason = std::to_string(per_peer) + " sessions from one address";
        return DoorRefusal{PEER_BUSY, reason,
                           "refused a connection from " + describe_address(peer) + ": " + reason};
    }
    return std::nullopt;
}

bool station_has_entries(const std::string& directory, const std::string& key) {
    // With an error code passed in, a failed look is reported through the status instead of an
    // exception. The link itself is examined, so a symbolic link whose target is gone still counts
    // as present.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(
        directory + "/" + request_line::session_file_name(key), error));
}

StationAdmission::StationAdmission(std::string directory, std::string key, std::string group,
                                   bool known, const StationJudgement& judgement, const Log& log)
    : directory_(std::move(directory)), key_(std::move(key)), group_(std::move(group)) {
    // A known station leaves here with an empty refusal and `watching_` false, so it is served and
    // after_request() never counts it.
    if (known) {
        return;
    }
    for (const std::string& line : judgement.log_lines) {
        log.write("", line);
    }
    switch (judgement.refusal) {
        case StationRefusal::none:
            // Only an admitted new station is watched; the refused ones keep `watching_` false and
            // are not counted as made.
            watching_ = true;
            break;
        case StationRefusal::directory_full:
            refusal_ = std::string(NO_NEW_STATIONS);
            break;
        case StationRefusal::peer_limit:
            refusal_ = std::string(TOO_MANY_NEW_STATIONS);
            break;
        case StationRefusal::record_unavailable:
            refusal_ = std::string(NO_NEW_STATIONS);
            break;
    }
}

void StationAdmission::after_request() {
    // A request that leaves no entries keeps the watch on, so a later one can still be counted.
    // Clearing the flag before counting limits this object to one count, and later calls skip the
    // look at the directory.
    if (watching_ && station_has_entries(directory_, key_)) {
        watching_ = false;
        count_new_station(directory_, group_, std::chrono::system_clock::now());
    }
}

// Counted in the station record that every process of the working directory shares, so that
// a peer that tries again and again leaves one line a burst.
void log_refusal(const std::string& directory, const Log& log, RefusalKind kind,
                 std::string_view station, const std::string& first) {
    for (const std::string& line :
         count_refusal(directory, kind, first, std::chrono::system_clock::now())) {
        // Only the line equal to `first` belongs to this station; the others are written without a
        // station.
        log.write(line == first ? station : std::string_view(), line);
    }
}

void log_station_refusals(const std::string& directory, const Log& log, bool all) {
    for (const std::string& line :
         take_refusal_lines(directory, std::chrono::system_clock::now(), all)) {
        log.write("", line);
    }
}

namespace {

// More reasons than the listener has would be a mistake; past them, the oldest is logged and
// forgotten, so the list stays bounded.
constexpr std::size_t MAX_REASONS = 16;

}  // namespace

// The log is held by reference and the destructor still writes to it, so it must outlive this
// object.
BurstLog::BurstLog(const Log& log, std::string verb, std::string things,
                   std::chrono::seconds window, bool names_window)
    : log_(log),
      verb_(std::move(verb)),
      things_(std::move(things)),
      window_(window),
      names_window_(names_window) {}

BurstLog::~BurstLog() {
    const auto now = std::chrono::steady_clock::now();
    for (Burst& burst : bursts_) {
        flush(burst, now);
    }
}

void BurstLog::flush(Burst& burst, std::chrono::steady_clock::time_point now) {
    if (burst.counted == 0) {
        return;
    }
    // Without `names_window_` the age of the burst is rounded up and is at least 1: 10.2 s reads
    // as 11, and a burst flushed at once as 1.
    const auto seconds =
        names_window_ ? window_.count()
                      : std::max<long long>(
                            1, std::chrono::ceil<std::chrono::seconds>(now - burst.since).count());
    log_.write("", verb_ + " " + std::to_string(burst.counted) + " " + things_ + " in " +
                       std::to_string(seconds) + " s: " + burst.reason);
    burst.counted = 0;
}

void BurstLog::add(const std::string& reason, const std::string& first,
                   std::chrono::steady_clock::time_point now) {
    // Bursts that are over are closed before the search; otherwise an event after a quiet window
    // would be counted in the old burst instead of logged at once.
    tend(now);
    const auto found = std::find_if(bursts_.begin(), bursts_.end(),
                                    [&](const Burst& burst) { return burst.reason == reason; });
    if (found != bursts_.end()) {
        // The count leaves out the burst's first event, which already has its own line.
        ++found->counted;
        return;
    }
    if (bursts_.size() >= MAX_REASONS) {
        flush(bursts_.front(), now);
        bursts_.erase(bursts_.begin());
    }
    log_.write("", first);
    bursts_.push_back({reason, now, 0});
}

void BurstLog::tend(std::chrono::steady_clock::time_point now) {
    // With a 10 s window and events at 0, 3 and 4 s, the first is logged at once and a call at 10
    // s logs a count of 2 and starts a new window. If nothing comes by 20 s, the next call removes
    // the burst.
    std::erase_if(bursts_, [&](Burst& burst) {
        if (now - burst.since < window_) {
            return false;
        }
        // This must be read before flush(), which sets the count to zero; read afterwards, every
        // burst would look quiet and be removed.
        const bool quiet = burst.counted == 0;
        flush(burst, now);
        // The start moves only after flush(), which works out the burst's duration from the old
        // one.
        burst.since = now;
        return quiet;
    });
}

}  // namespace qeltra::gateway
