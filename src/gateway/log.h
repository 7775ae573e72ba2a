// SPDX-License-Identifier: GPL-3.0-or-later
// Where the gateway tells the sysop what went wrong: standard error, or on POSIX the system log
// (the journal) when standard error is the user's connection, as it is under inetd and ax25d,
// or could be the user's terminal.
#pragma once

#include <string>
#include <string_view>

#include "process/system_error.h"

namespace qeltra::gateway {

class Log {
  public:
    // `user_on_output`: standard output goes to the user, so standard error must not be the
    // same file.
    explicit Log(bool user_on_output);
    // A problem: a line starting with the time stamp (log_text.h) on standard error, a warning
    // in the system log.
    void write(std::string_view station, std::string_view message) const;
    // The same for the routine lines (a session's start and end, a request and its outcome):
    // information rather than a warning in the system log.
    void note(std::string_view station, std::string_view message) const;

  private:
    void put(int priority, std::string_view station, std::string_view message) const;

    bool to_syslog_;
};

// What the system says about an error number, for the log.
using process::system_error_text;

}  // namespace qeltra::gateway
