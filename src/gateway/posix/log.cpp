// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/log.h"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "gateway/log_text.h"

namespace qeltra::gateway {

namespace {

// Standard error is no place for the log when it is closed, a socket (the user's connection) or
// the same file as standard output (a terminal the user types on).
bool standard_error_is_usable(bool user_on_output) {
    struct stat error {};
    struct stat output {};
    if (fstat(STDERR_FILENO, &error) != 0 || S_ISSOCK(error.st_mode)) {
        return false;
    }
    return !user_on_output || fstat(STDOUT_FILENO, &output) != 0 || output.st_dev != error.st_dev ||
           output.st_ino != error.st_ino;
}

}  // namespace

Log::Log(bool user_on_output) : to_syslog_(!standard_error_is_usable(user_on_output)) {
    if (to_syslog_) {
        openlog("qeltra-gateway", LOG_PID, LOG_DAEMON);
    }
}

void Log::write(std::string_view station, std::string_view message) const {
    put(LOG_WARNING, station, message);
}

void Log::note(std::string_view station, std::string_view message) const {
    put(LOG_INFO, station, message);
}

void Log::put(int priority, std::string_view station, std::string_view message) const {
    std::string line = "qeltra-gateway: ";
    if (!station.empty()) {
        line.append(station).append(": ");
    }
    line.append(message);
    if (to_syslog_) {
        // The system log stamps the time itself.
        syslog(priority, "%s", line.c_str() + std::string_view("qeltra-gateway: ").size());
        return;
    }
    line = log_time_stamp(std::chrono::system_clock::now()) + " " + line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace qeltra::gateway
