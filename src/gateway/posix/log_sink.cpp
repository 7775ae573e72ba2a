// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of the log's sink (log.h): standard error, or the system log when standard
// error is the user's connection (standard error again when the system has no log and
// standard error is not the user's connection).
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "gateway/log.h"
#include "gateway/posix/posix_files.h"
#include "gateway/system/host_facts.h"

namespace qeltra::gateway {

namespace {

using posix::same_file;

// Standard error is no place for the log when it is closed, a socket (the user's connection) or
// the same file as standard output (a terminal the user types on).
bool standard_error_is_usable(bool user_on_output) {
    struct stat error {};
    if (fstat(STDERR_FILENO, &error) != 0 || S_ISSOCK(error.st_mode)) {
        return false;
    }
    return !user_on_output || !same_file(error, STDOUT_FILENO);
}

// Where no system log takes the lines, standard error still may when it is open and not the
// user's connection: a socket of its own (systemd's journal stream), not the one the user's
// lines come in on and go out by, nor the user's terminal.
bool standard_error_is_apart(bool user_on_output) {
    struct stat error {};
    if (fstat(STDERR_FILENO, &error) != 0) {
        return false;
    }
    return !user_on_output || (!same_file(error, STDIN_FILENO) && !same_file(error, STDOUT_FILENO));
}

}  // namespace

Log::Log(bool user_on_output)
    : to_syslog_(!standard_error_is_usable(user_on_output) &&
                 (system_log_reachable() || !standard_error_is_apart(user_on_output))) {
    if (to_syslog_) {
        openlog("qeltra-gateway", LOG_PID, LOG_DAEMON);
    }
}

void Log::put(Level level, std::string_view station, std::string_view message) const {
    std::string line = "qeltra-gateway: ";
    if (!station.empty()) {
        line.append(station).append(": ");
    }
    line.append(message);
    if (to_syslog_) {
        // The system log stamps the time itself.
        syslog(level == Level::routine ? LOG_INFO : LOG_WARNING, "%s",
               line.c_str() + std::string_view("qeltra-gateway: ").size());
        return;
    }
    line = log_time_stamp(std::chrono::system_clock::now()) + " " + line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace qeltra::gateway
