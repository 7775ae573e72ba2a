// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/directory_look.h"

#include <exception>
#include <system_error>
#include <utility>

#include "gateway/qeltra_report.h"
#include "gateway/station_record.h"
#include "gateway/system/host_facts.h"
#include "process/process.h"

namespace qeltra::gateway {

namespace {

// Removes expired .ASK files from a directory, counts the rest for the shared record, and has the
// program prepare the country index. A look is claimed first, and the claim decides whether the
// other work happens at all. ListenerLook then spreads the look over many calls of tend and hands
// the index work to its caller through a flag, while AfterReply is told the claim's result and
// does everything in its destructor.
constexpr std::chrono::hours DAY{24};

}  // namespace

// A true answer uses up the claim: the record then holds this look as made, so ask only when ready
// to act on it.
bool look_due(const std::string& directory) {
    return claim_daily_look(directory, std::chrono::system_clock::now());
}

bool looks_at_entries(int expiry_days, long long max_entries) {
    return expiry_days > 0 || max_entries > 0;
}

void prepare_country_index(const std::string& program, const std::string& directory,
                           const Log& log) {
    // The index is made from a file of a few hundred KB in milliseconds; what qeltra says of
    // it is one line.
    constexpr std::chrono::seconds PREPARATION_TIME{20};
    constexpr std::size_t MOST_SAID = std::size_t{4} << 10U;
    const process::Result result = run_for_report(program, index_preparation_arguments(directory),
                                                  directory, PREPARATION_TIME, MOST_SAID);
    std::string said = result.output;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) {
        said.pop_back();
    }
    // Status 0 or 1 counts as an answer only with text: 0 is passed over in silence, 1 has its
    // text logged. Status 0 with nothing but line ends is empty after the trimming above, and is
    // reported below as "status 0".
    if (result.ending == process::Ending::exited && (result.code == 0 || result.code == 1) &&
        !said.empty()) {
        if (result.code != 0) {
            log.write("", said);
        }
        return;
    }
    const std::string ending =
        result.ending == process::Ending::exited      ? "status " + std::to_string(result.code)
        : result.ending == process::Ending::signalled ? "signal " + std::to_string(result.code)
        : result.ending == process::Ending::timed_out ? std::string("still running")
                                                      : result.failure;
    log.write("", "cannot make the country index in " + directory + ": " + program +
                      " --prepare ended without a word (" + ending + ")");
}

// With an expiry of 30 the cutoff is 720 hours before now. With 0 it would be now itself, so
// expire_ has to keep step from removing everything. A directory that cannot be opened starts out
// over, and no count is recorded.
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
        // Only reaching the end records the count. With exactly 256 files, step(256) still returns
        // true and the next call finds the end.
        if (entry_ == end) {
            over_ = true;
            record_entry_count(directory_, entries_);
            break;
        }
        // Every directory entry counts towards this bound, not only .ASK files. The count is
        // partial here, so it is not recorded.
        if (++looked_at_ > MAX_LOOKED_AT) {
            over_ = true;
            break;
        }
        const std::string name = entry_->path().filename().string();
        std::error_code file_error;
        if (name.size() > 4 && name.ends_with(".ASK") &&
            std::filesystem::is_regular_file(entry_->symlink_status(file_error))) {
            // A failed last_write_time returns the earliest time, which would pass for expired;
            // file_error is therefore tested after the call.
            if (expire_ && entry_->last_write_time(file_error) < oldest_ && !file_error) {
                std::filesystem::remove(entry_->path(), file_error);
            } else {
                ++entries_;
            }
        }
        entry_.increment(error);
        // A failed increment turns the iterator into the end; without this, the next pass would
        // record a partial count.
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
        // Set before asking, so a look that is not due also waits a minute.
        next_check_ = now + LOOK_CHECK_INTERVAL;
        if (look_due(directory)) {
            preparation_due_ = true;
            if (looks_at_entries(expiry_days, max_entries)) {
                look_.emplace(directory, expiry_days, FileTime::clock::now());
            }
        }
    }
    // With 1000 files, three calls take 768 and return true; the fourth takes 232, meets the end
    // and returns false.
    if (look_ && !look_->step(LOOK_STEP)) {
        look_.reset();
    }
    return look_.has_value();
}

bool ListenerLook::take_preparation() {
    return std::exchange(preparation_due_, false);
}

void ListenerLook::restart() {
    // Files already removed stay removed, and a preparation not yet taken stays due.
    look_.reset();
    next_check_ = {};
}

AfterReply::AfterReply(std::string directory, std::string program, int expiry_days, bool entries,
                       bool due, std::vector<std::string> refusal_lines, const Log& log)
    : log_(log),
      directory_(std::move(directory)),
      program_(std::move(program)),
      expiry_days_(expiry_days),
      entries_(entries),
      due_(due),
      refusal_lines_(std::move(refusal_lines)) {}

// An exception skips the steps after it, so the refusal lines go first.
AfterReply::~AfterReply() {
    // The user has had the reply: housekeeping that cannot be done now (no memory left) is left
    // for the next time rather than end the process.
    try {
        for (const std::string& line : refusal_lines_) {
            log_.write("", line);
        }
        if (due_ && entries_) {
            DirectoryLook(directory_, expiry_days_, FileTime::clock::now()).step(MAX_LOOKED_AT);
        }
        if (due_) {
            prepare_country_index(program_, directory_, log_);
        }
    } catch (const std::exception&) {
    }
}

}  // namespace qeltra::gateway
