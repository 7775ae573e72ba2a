// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of trust.h. Windows has no user to switch to from the gateway, no file mode
// mask and no SIGPIPE, and its folders carry access lists that the sysop sets, so there is
// nothing to do and no path to refuse.
#include "gateway/system/trust.h"

namespace qeltra::gateway {

void prepare_process(unsigned /*umask*/) {}

std::optional<std::string> become_user(const std::string& named, std::string& /*taken*/) {
    if (named.empty()) {
        return std::nullopt;
    }
    return "--user is not offered on Windows";
}

std::optional<std::string> check_trusted_path(const std::string& path, TrustedKind /*kind*/,
                                              std::string& resolved) {
    resolved = path;
    return std::nullopt;
}

}  // namespace qeltra::gateway
