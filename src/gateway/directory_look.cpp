// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/directory_look.h"

#include <exception>
#include <system_error>
#include <utility>

#include "gateway/station_record.h"

namespace qeltra::gateway {

namespace {

constexpr std::chrono::hours DAY{24};

}  // namespace

bool look_due(const std::string& directory, int expiry_days, long long max_entries) {
    return (expiry_days > 0 || max_entries > 0) &&
           claim_daily_look(directory, std::chrono::system_clock::now());
}

DirectoryLook::DirectoryLook(const std::string& directory, int expiry_days, FileTime now)
    : directory_(directory), oldest_(now - DAY * expiry_days), expire_(expiry_days > 0) {
    std::error_code error;
    entry_ = std::filesystem::directory_iterator(directory, error);
    over_ = static_cast<bool>(error);
}

bool DirectoryLook::step(std::size_t files) {
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::size_t looked = 0; !over_ && looked < files; ++looked) {
        if (entry_ == end) {
            over_ = true;
            record_entry_count(directory_, entries_);
            break;
        }
        if (++looked_at_ > MAX_LOOKED_AT) {
            over_ = true;
            break;
        }
        const std::string name = entry_->path().filename().string();
        std::error_code file_error;
        if (name.size() > 4 && name.ends_with(".ASK") &&
            std::filesystem::is_regular_file(entry_->symlink_status(file_error))) {
            if (expire_ && entry_->last_write_time(file_error) < oldest_ && !file_error) {
                std::filesystem::remove(entry_->path(), file_error);
            } else {
                ++entries_;
            }
        }
        entry_.increment(error);
        over_ = over_ || static_cast<bool>(error);
    }
    return !over_;
}

namespace {

// How many files a listener's look takes between two looks for a connection, and how often it
// asks whether a look is due.
constexpr std::size_t LOOK_STEP = 256;
constexpr std::chrono::minutes LOOK_CHECK_INTERVAL{1};

}  // namespace

bool ListenerLook::tend(const std::string& directory, int expiry_days, long long max_entries) {
    const auto now = std::chrono::steady_clock::now();
    if (!look_ && now >= next_check_) {
        next_check_ = now + LOOK_CHECK_INTERVAL;
        if (look_due(directory, expiry_days, max_entries)) {
            look_.emplace(directory, expiry_days, FileTime::clock::now());
        }
    }
    if (look_ && !look_->step(LOOK_STEP)) {
        look_.reset();
    }
    return look_.has_value();
}

void ListenerLook::restart() {
    look_.reset();
    next_check_ = {};
}

AfterReply::AfterReply(std::string directory, int expiry_days, bool due,
                       std::vector<std::string> refusal_lines, const Log& log)
    : log_(log),
      directory_(std::move(directory)),
      expiry_days_(expiry_days),
      due_(due),
      refusal_lines_(std::move(refusal_lines)) {}

AfterReply::~AfterReply() {
    // The user has had the reply: housekeeping that cannot be done now (no memory left) is left
    // for the next time rather than end the process.
    try {
        for (const std::string& line : refusal_lines_) {
            log_.write("", line);
        }
        if (due_) {
            DirectoryLook(directory_, expiry_days_, FileTime::clock::now()).step(MAX_LOOKED_AT);
        }
    } catch (const std::exception&) {
    }
}

}  // namespace qeltra::gateway
