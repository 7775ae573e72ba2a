// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/session_claim.h"

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace qeltra::gateway {

namespace {

// Lets one session at a time hold a key within this process, through a mutex-guarded set that
// claims fill and destructors empty. A newcomer finding its key taken retries for up to two
// seconds, so a session just ending can let go.
constexpr std::chrono::milliseconds ENDING_WAIT{2000};
constexpr std::chrono::milliseconds RETRY_PAUSE{100};

// The keys of the sessions connected now, in this process.
struct Claims {
    std::mutex guard;
    std::set<std::string> keys;
};

Claims& claims() {
    static Claims all;
    return all;
}

bool claim(const std::string& key) {
    Claims& all = claims();
    const std::lock_guard<std::mutex> hold(all.guard);
    return all.keys.insert(key).second;
}

}  // namespace

SessionClaim::SessionClaim(const std::string& /*directory*/, std::string_view key) : name_(key) {
    const auto give_up = std::chrono::steady_clock::now() + ENDING_WAIT;
    bool held = claim(name_);
    while (!held && std::chrono::steady_clock::now() < give_up) {
        // The mutex is free during the pause, so the holder's destructor can remove the key.
        std::this_thread::sleep_for(RETRY_PAUSE);
        held = claim(name_);
    }
    taken_ = !held;
    // Here the handle is only a mark: -1 keeps the destructor from erasing a key that another
    // session holds.
    handle_ = held ? 1 : -1;
}

SessionClaim::~SessionClaim() {
    if (handle_ >= 0) {
        Claims& all = claims();
        const std::lock_guard<std::mutex> hold(all.guard);
        all.keys.erase(name_);
    }
}

}  // namespace qeltra::gateway
