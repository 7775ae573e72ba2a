// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 half of file_identity.h: Windows keeps a running program's file from being
// replaced, so none is watched.
#include "gateway/system/file_identity.h"

namespace qeltra::gateway {

std::optional<FileIdentity> file_identity(const std::string& /*path*/) {
    return std::nullopt;
}

std::optional<RunningProgram> running_program() {
    return std::nullopt;
}

}  // namespace qeltra::gateway
