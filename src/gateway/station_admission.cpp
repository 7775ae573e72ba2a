// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/station_admission.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "gateway/messages.h"
#include "gateway/station_record.h"
#include "request_line/request_line.h"

namespace qeltra::gateway {

namespace {

bool has_entries(const std::string& directory, const std::string& key) {
    std::error_code error;
    // The link itself is looked at, not its target, so a dangling link of that name counts as
    // entries. Passing an error_code keeps a failed look from throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(
        directory + "/" + request_line::session_file_name(key), error));
}

}  // namespace

StationAdmission::StationAdmission(const RunSettings& settings, const Log& log, std::string key,
                                   std::string group)
    : directory_(settings.directory), key_(std::move(key)), group_(std::move(group)) {
    // A station that has entries is not judged, so a full directory still serves those already in
    // it.
    if (has_entries(directory_, key_)) {
        return;
    }
    const StationLimits limits{settings.max_entries, settings.peer_stations};
    const StationJudgement judgement =
        judge_new_station(directory_, group_, key_, limits, std::chrono::system_clock::now());
    for (const std::string& line : judgement.log_lines) {
        log.write("", line);
    }
    switch (judgement.refusal) {
        case StationRefusal::none:
            watching_ = true;
            break;
        case StationRefusal::directory_full:
            refusal_ = std::string(NO_NEW_STATIONS);
            break;
        case StationRefusal::peer_limit:
            refusal_ = std::string(TOO_MANY_NEW_STATIONS);
            break;
    }
}

// Counts a station when its file first appears, not when it is admitted. If the first request
// leaves no file and the second does, it is counted after the second; watching_ is then false, so
// later calls neither look nor count again.
void StationAdmission::after_request() {
    if (watching_ && has_entries(directory_, key_)) {
        watching_ = false;
        count_new_station(directory_, group_, std::chrono::system_clock::now());
    }
}

}  // namespace qeltra::gateway
