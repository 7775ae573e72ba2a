// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/session_claim.h"

#include <chrono>

namespace qeltra::gateway {

namespace {

// How long a new session waits for the claim of one that is ending.
constexpr std::chrono::milliseconds ENDING_WAIT{2000};

}  // namespace

SessionClaim::SessionClaim(const std::string& directory, std::string_view key)
    : lock_(lock_folder_file(directory, std::string(key) + ".SES"),
            std::chrono::steady_clock::now() + ENDING_WAIT) {}

}  // namespace qeltra::gateway
