// SPDX-License-Identifier: GPL-3.0-or-later
// A listener started by hand runs until it is stopped: an upgrade that replaces its program
// file, or the qeltra it runs, leaves it running the program of before, which no service
// manager restarts. The watch takes both files' identities when the listener starts and, as a
// session starts, logs once for each that it was replaced since, so that the sysop restarts it.
// POSIX only (file_identity.h): on Windows nothing is watched.
#pragma once

#include <optional>
#include <string>

#include "gateway/log.h"
#include "gateway/system/file_identity.h"

namespace qeltra::gateway {

class ProgramWatch {
  public:
    // Watches the running gateway's own file and `program`, the qeltra it runs.
    explicit ProgramWatch(const std::string& program);

    // Logs, once for each file, that it was replaced (or removed) since the watch began.
    // `program` is the qeltra the settings name now: one read again that names another is
    // watched from here on.
    void look(const std::string& program, const Log& log);

  private:
    struct Watched {
        std::string path;
        std::optional<FileIdentity> identity;  // none: not watched
        bool told = false;
    };
    static void look_at(Watched& watched, const std::string& message, const Log& log);

    Watched gateway_;
    Watched program_;
};

}  // namespace qeltra::gateway
