// SPDX-License-Identifier: GPL-3.0-or-later
// Users' entries kept between runs (KEY.ASK) do not stay for ever: those left alone for longer
// than the sysop's expiry are removed, the working directory looked through at most once a day.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qeltra::gateway {

// The stamp in the lock folder whose time is the last look through the working directory.
inline constexpr std::string_view EXPIRY_STAMP = "ask-expiry.stamp";

// Removes the KEY.ASK files of `directory` last written more than `expiry` days before `now`
// (zero: never), unless the stamp says that was done less than a day before. Symbolic links and
// anything but plain files are left alone; what cannot be removed stays for the next time.
void expire_old_entries(const std::string& directory, int expiry_days,
                        std::filesystem::file_time_type now);

}  // namespace qeltra::gateway
