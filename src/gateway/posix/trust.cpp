// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of trust.h: the user the gateway serves as, and the one path check.
#include "gateway/system/trust.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gateway/posix/posix_files.h"
#include "gateway/system/file_lock.h"
#include "process/system_error.h"

namespace qeltra::gateway {

namespace {

using posix::is_private_folder;
using process::system_error_text;

// Room for one entry of the user database.
constexpr std::size_t ENTRY_SPACE = 16384;

struct UserIds {
    uid_t uid;
    gid_t gid;
};

// The user's ids from the user database; nothing with `error` set (0 for no such user).
std::optional<UserIds> find_user(const std::string& user, int& error) {
    std::vector<char> space(ENTRY_SPACE);
    passwd entry{};
    passwd* found = nullptr;
    error = getpwnam_r(user.c_str(), &entry, space.data(), space.size(), &found);
    if (found == nullptr) {
        return std::nullopt;
    }
    return UserIds{entry.pw_uid, entry.pw_gid};
}

// Whether every id of the process is the user's and its group's, and root cannot be had back.
bool holds_only(uid_t uid, gid_t gid) {
    uid_t real = 0;
    uid_t effective = 0;
    uid_t saved = 0;
    gid_t real_group = 0;
    gid_t effective_group = 0;
    gid_t saved_group = 0;
    if (getresuid(&real, &effective, &saved) != 0 ||
        getresgid(&real_group, &effective_group, &saved_group) != 0) {
        return false;
    }
    return real == uid && effective == uid && saved == uid && real_group == gid &&
           effective_group == gid && saved_group == gid && setuid(0) != 0 && setgid(0) != 0;
}

// The name of the user `uid`, for a command the sysop can type; the number when it has none.
std::string user_name(uid_t uid) {
    std::vector<char> space(ENTRY_SPACE);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, space.data(), space.size(), &found) != 0 || found == nullptr) {
        return std::to_string(uid);
    }
    return entry.pw_name;
}

// `path` with every symbolic link, "." and ".." resolved; nothing, with errno set, when that
// cannot be done.
std::optional<std::string> resolved_path(const std::string& path) {
    char* const real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return std::nullopt;
    }
    std::string text(real);
    std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
    return text;
}

// The first folder above `path` (resolved), from the root down, that a user other than this
// process's could change: one not owned by root or this process, or one its group or others
// can write without the sticky bit (which keeps them to their own entries). Nothing when every
// one is sound.
std::optional<std::string> first_unsafe_folder(const std::string& path) {
    const uid_t self = geteuid();
    std::filesystem::path folder;
    for (const auto& part : std::filesystem::path(path).parent_path()) {
        folder /= part;
        struct stat status {};
        if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            (status.st_uid != 0 && status.st_uid != self) ||
            ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (status.st_mode & S_ISVTX) == 0)) {
            return folder.string();
        }
    }
    return std::nullopt;
}

// The gateway's lock folder: fine when missing (the runs make it) or this user's private
// folder; given back its owner's rights when a mask took them, so that every run does not fail
// on it; refused, with the fix, when it is anything else.
std::optional<std::string> check_lock_folder(const std::string& folder) {
    constexpr mode_t OWNER_ONLY = S_IRWXU;
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0) {
        return std::nullopt;
    }
    if (!is_private_folder(status)) {
        return "the lock folder " + folder +
               " is not a private folder of the user the gateway runs as: remove it, and the "
               "gateway makes it again";
    }
    if ((status.st_mode & S_IRWXU) != OWNER_ONLY && chmod(folder.c_str(), OWNER_ONLY) != 0) {
        return "cannot give the lock folder " + folder +
               " its mode 700 back: " + system_error_text(errno) + "; remove it";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> become_user(const std::string& named, std::string& taken) {
    const bool root = getuid() == 0 || geteuid() == 0;
    std::string user = named;
    int error = 0;
    std::optional<UserIds> ids;
    if (user.empty()) {
        if (!root) {
            return std::nullopt;
        }
        // The package's user, when the system has it, is whom a sysop who named none means.
        user = PACKAGE_USER;
        ids = find_user(user, error);
        if (!ids || ids->uid == 0) {
            return "refusing to serve as root: name the user to run as, e.g. --user qeltra (the "
                   "user that owns the working directory)";
        }
        taken = "started as root with no user named: serving as " + user +
                ", the package's user, as --user " + user + " would";
    } else {
        ids = find_user(user, error);
    }
    if (!ids) {
        return "--user " + user + ": no such user" +
               (error != 0 ? " (" + system_error_text(error) + ")" : std::string());
    }
    const uid_t uid = ids->uid;
    const gid_t gid = ids->gid;
    if (!root) {
        if (uid == getuid() && uid == geteuid()) {
            return std::nullopt;
        }
        return "--user " + user + ": only root can switch users";
    }
    if (uid == 0) {
        return std::nullopt;
    }
    // The group list first and the user last: once the user is set, the groups cannot change.
    if (initgroups(user.c_str(), gid) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0) {
        return "--user " + user + ": cannot switch to the user: " + system_error_text(errno);
    }
    if (!holds_only(uid, gid)) {
        return "--user " + user + ": the switch did not hold, root could be had back";
    }
    return std::nullopt;
}

namespace {

// The working directory's refusals: not this user's own, or writable by its group or others.
std::optional<std::string> check_directory_itself(const std::string& named, const std::string& real,
                                                  const struct stat& status) {
    const uid_t self = geteuid();
    if (!S_ISDIR(status.st_mode)) {
        return "the working directory " + named + " is not a directory: name another with --dir";
    }
    if (status.st_uid != self || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "refusing the working directory " + named + ": " +
               (status.st_uid != self ? "not owned by the user the gateway runs as"
                                      : "its group or others can write it") +
               "; make it the gateway user's with no write for others (chown " + user_name(self) +
               " " + real + "; chmod go-w " + real + ")";
    }
    return std::nullopt;
}

// The configuration file's refusals: neither root's nor this user's, or writable by its group
// or others.
std::optional<std::string> check_file_itself(const std::string& refusing, const std::string& real,
                                             const struct stat& status) {
    if (status.st_uid != 0 && status.st_uid != geteuid()) {
        return refusing + "it belongs to " + user_name(status.st_uid) +
               ", not to root or the user the gateway runs as (chown root " + real + ")";
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return refusing + "its group or others can write it (chmod go-w " + real + ")";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> check_trusted_path(const std::string& path, TrustedKind kind,
                                              std::string& resolved) {
    const bool directory = kind == TrustedKind::working_directory;
    resolved = path;
    const auto real = resolved_path(path);
    if (!real) {
        return directory ? "cannot reach the working directory " + path + ": " +
                               system_error_text(errno) + " (the gateway runs as " +
                               user_name(geteuid()) + ")"
                         : "cannot read " + path + ": " + system_error_text(errno);
    }
    resolved = *real;
    const std::string named = path + (*real == path ? "" : " (" + *real + ")");
    const std::string refusing = directory ? "refusing the working directory " + named + ": "
                                           : "refusing the configuration file " + path + ": ";
    struct stat status {};
    if (lstat(real->c_str(), &status) != 0) {
        return directory ? "the working directory " + named +
                               " is not a directory: name another with --dir"
                         : "cannot read " + path + ": " + system_error_text(errno);
    }
    if (auto refusal = directory ? check_directory_itself(named, *real, status)
                                 : check_file_itself(refusing, *real, status)) {
        return refusal;
    }
    if (const auto folder = first_unsafe_folder(*real)) {
        return refusing + "the folder " + *folder +
               " above it is another user's or writable by others (who could replace the " +
               (directory ? "directory" : "file") +
               "); keep it in folders root or the gateway user owns, with no write for "
               "others (chmod go-w " +
               *folder + ")";
    }
    return directory ? check_lock_folder(*real + "/" + std::string(LOCK_FOLDER)) : std::nullopt;
}

void prepare_process(unsigned mask) {
    umask(static_cast<mode_t>(mask));
    (void)std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace qeltra::gateway
