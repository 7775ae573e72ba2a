// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/ask_expiry.h"

#include <fstream>
#include <system_error>

#include "gateway/station_files.h"

namespace qeltra::gateway {

namespace {

constexpr std::chrono::hours DAY{24};

// Whether the last look is less than a day old; if not, the stamp says it is being done now.
// Without a lock folder to keep the stamp in, there is no look: the folder is made by the first
// run, which comes before any entry.
bool looked_lately(const std::filesystem::path& stamp, std::filesystem::file_time_type now) {
    std::error_code error;
    if (!std::filesystem::is_directory(
            std::filesystem::symlink_status(stamp.parent_path(), error))) {
        return true;
    }
    const auto status = std::filesystem::symlink_status(stamp, error);
    if (std::filesystem::is_regular_file(status)) {
        const auto last = std::filesystem::last_write_time(stamp, error);
        if (!error && last <= now && now - last < DAY) {
            return true;
        }
    } else if (std::filesystem::exists(status)) {
        return true;  // not a file the gateway made: leave it, and the entries, alone
    } else {
        std::ofstream made(stamp);
    }
    std::filesystem::last_write_time(stamp, now, error);
    return static_cast<bool>(error);
}

}  // namespace

void expire_old_entries(const std::string& directory, int expiry_days,
                        std::filesystem::file_time_type now) {
    if (expiry_days <= 0) {
        return;
    }
    const std::filesystem::path folder(directory);
    if (looked_lately(folder / LOCK_FOLDER / EXPIRY_STAMP, now)) {
        return;
    }
    const auto oldest = now - DAY * expiry_days;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code file_error;
        if (name.size() > 4 && name.ends_with(".ASK") &&
            std::filesystem::is_regular_file(entry->symlink_status(file_error)) &&
            entry->last_write_time(file_error) < oldest && !file_error) {
            std::filesystem::remove(entry->path(), file_error);
        }
    }
}

}  // namespace qeltra::gateway
