// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of the log's sink (log.h): standard error, always. The gateway runs as its
// own listener from a console or a service wrapper, whose standard error is the sysop's and
// never a user's connection.
#include <winsock2.h>

#include <chrono>
#include <string>
#include <string_view>

#include "gateway/log.h"

namespace qeltra::gateway {

Log::Log(bool /*user_on_output*/) {}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): the POSIX half uses the members
void Log::put(Level /*level*/, std::string_view station, std::string_view message) const {
    std::string line = log_time_stamp(std::chrono::system_clock::now()) + " qeltra-gateway: ";
    if (!station.empty()) {
        line.append(station).append(": ");
    }
    line.append(message).append("\r\n");
    DWORD written = 0;
    // One write per line, so that the lines of sessions at once do not mix.
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                &written, nullptr);
}

}  // namespace qeltra::gateway
