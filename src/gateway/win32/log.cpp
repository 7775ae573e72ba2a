// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/log.h"

#include <windows.h>

#include <chrono>
#include <string>

#include "gateway/log_text.h"

namespace qeltra::gateway {

// On Windows the gateway runs as its own listener from a console or a service wrapper, whose
// standard error is the sysop's: it is always the log.
Log::Log(bool /*user_on_output*/) : to_syslog_(false) {}

void Log::write(std::string_view station, std::string_view message) const {
    put(0, station, message);
}

void Log::note(std::string_view station, std::string_view message) const {
    put(0, station, message);
}

void Log::put(int /*priority*/, std::string_view station, std::string_view message) const {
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
