// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/station.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "gateway/messages.h"
#include "gateway/station_key.h"
#include "gateway/system/trust.h"
#include "gateway/user_line.h"

namespace qeltra::gateway {

namespace {

// How long a new session waits for the claim of one that is ending.
constexpr std::chrono::milliseconds ENDING_WAIT{2000};

}  // namespace

SessionClaim::SessionClaim(const std::string& directory, std::string_view key)
    : lock_(lock_folder_file(directory, std::string(key) + ".SES"),
            std::chrono::steady_clock::now() + ENDING_WAIT) {}

std::optional<std::string> check_session_directory(const std::string& directory,
                                                   std::string& resolved) {
    namespace fs = std::filesystem;
    resolved = directory;
    std::error_code error;
    const auto status = fs::status(directory, error);
    if (status.type() == fs::file_type::not_found) {
        return "the working directory " + directory +
               " does not exist: make it or name another with --dir";
    }
    if (!error && !fs::is_directory(status)) {
        return "the working directory " + directory +
               " is not a directory: name another with --dir";
    }
    return check_trusted_path(directory, TrustedKind::working_directory, resolved);
}

StationEntry::StationEntry(const EntryRequest& request, const RunSettings& settings, const Log& log)
    : settings_(settings) {
    const auto key = station_key(request.call);
    if (!key) {
        log_refusal(settings.directory, log, RefusalKind::call_sign, "",
                    request.overlong ? refused_overlong_call_sign_line(MAX_LINE, request.peer)
                                     : refused_call_sign_line(request.call, request.peer));
        refuse(EntryRefusal::call_sign, std::string(NOT_A_CALL_SIGN));
        return;
    }
    key_ = *key;
    // The directory as it is now, and the path it resolves to from here on: a SIGHUP may have
    // named another, and another local user may have made or swapped it since the start.
    if (const auto problem = check_session_directory(settings.directory, settings_.directory)) {
        log.write(key_, *problem);
        refuse(EntryRefusal::directory, std::string(APOLOGY));
        return;
    }
    // One visit to the station record for all it is asked here: a one-shot start takes its
    // lock once.
    const Limits& limits = settings.limits;
    const bool new_station = request.admit && !station_has_entries(settings_.directory, key_);
    const VisitWants wants{new_station,       request.group,        key_,
                           limits.stations(), request.housekeeping, true};
    RecordVisit visit = visit_record(settings_.directory, wants, std::chrono::system_clock::now());
    if (request.housekeeping) {
        after_.emplace(settings_.directory, settings.program, limits.ask_expiry_days,
                       looks_at_entries(limits.ask_expiry_days, limits.max_entries), visit.look_due,
                       std::move(visit.refusal_lines), log);
    }
    if (request.admit) {
        admission_.emplace(settings_.directory, key_, request.group, !new_station, visit.judgement,
                           log);
        if (!admission_->refusal().empty()) {
            refuse(EntryRefusal::limits, admission_->refusal());
            return;
        }
    }
    if (request.claim && claim_.emplace(settings_.directory, key_).taken()) {
        log_refusal(settings_.directory, log, RefusalKind::second_session, key_,
                    "refused a second session of the call sign" + from_peer(request.peer));
        refuse(EntryRefusal::claimed, already_connected(key_));
    }
}

void StationEntry::refuse(EntryRefusal why, std::string line) {
    refused_ = why;
    refusal_ = std::move(line);
}

}  // namespace qeltra::gateway
