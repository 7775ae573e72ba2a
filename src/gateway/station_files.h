// SPDX-License-Identifier: GPL-3.0-or-later
// The reply file of one station in the working directory as the gateway's runs of qeltra use
// it (their lock is a FileLock, file_lock.h).
#pragma once

#include <cstddef>
#include <string>

namespace qeltra::gateway {

// The file at `path`, up to `limit` bytes; `found` says whether there was one (a symbolic
// link does not count on POSIX).
std::string read_reply_file(const std::string& path, std::size_t limit, bool& found);

// Removes the file at `path` if there is one.
void remove_file(const std::string& path);

}  // namespace qeltra::gateway
