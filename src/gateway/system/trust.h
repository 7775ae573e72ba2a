// SPDX-License-Identifier: GPL-3.0-or-later
// Whom the gateway serves as and which paths it trusts. It never serves as root without the
// sysop saying so in words, and it works only in a directory, and reads only a configuration
// file, that no other user could change: one path check for both, as sshd's StrictModes makes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qeltra::gateway {

// Sets the process up before any run: on POSIX the file mode mask `umask`, and SIGPIPE ignored
// so that a user who disconnects during a reply does not end the gateway before it logs and
// cleans up (the write fails instead). Windows has neither; the mask does not apply there.
void prepare_process(unsigned umask);

// The user the package makes for the gateway: root with no user named serves as it, where the
// system has it.
inline constexpr std::string_view PACKAGE_USER = "qeltra";

// Started as root, becomes the user `named` (its groups, then its group, then the user, for real,
// effective and saved ids) and checks that root cannot be had back: a run of qeltra or a
// planted file must never act as root. Root without a user named becomes PACKAGE_USER where the
// system has that user (not root's id), and `taken` then says so for the log; without it, root
// is refused. So is a user named by someone who is not root and not that user already. Naming
// root itself keeps root (a decision the sysop makes in words). The message to stop with, or
// nothing. On Windows any user named is refused (nothing to switch from).
std::optional<std::string> become_user(const std::string& named, std::string& taken);

// What a trusted path is.
enum class TrustedKind {
    // The working directory: this process's own, not writable by its group or others, and its
    // lock folder this user's private folder (given its owner's rights back when a mask took
    // them).
    working_directory,
    // The configuration file: root's or this process's, not writable by its group or others.
    configuration_file,
};

// Refuses a path that another local user could change, or reach another file through: one not
// of the owner the kind asks for, writable by its group or others, or below a folder others
// could rename it from (not owned by root or this process, or writable by group or others
// without the sticky bit). The folders are those of the path with every symbolic link
// resolved, from the root down; `resolved` is that path, the one to use, since nobody else can
// change what it names. The message naming the path and the fix, or nothing. Nothing on
// Windows, whose folders carry access lists instead (`resolved` is `path` there).
std::optional<std::string> check_trusted_path(const std::string& path, TrustedKind kind,
                                              std::string& resolved);

}  // namespace qeltra::gateway
