// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of the system seam (system.h) and the log's sink (log.h): the process and its
// user, the stop signals, the paths it trusts, the locks and files in the working directory,
// the standard streams and the log on standard error or in the system log (standard error
// again when the system has no log and standard error is not the user's connection).
#include "gateway/system.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "gateway/log.h"
#include "process/system_error.h"

namespace qeltra::gateway {

namespace {

// Whether `status` is that of a directory of this process's user that nobody else may use: the
// lock folder must be one.
bool is_private_folder(const struct stat& status) {
    return S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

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
    // Matching ids alone would not prove that root is gone, so both calls try to take it back and
    // have to fail. The uid asked about must not be 0 itself, which become_user has ruled out
    // before it calls.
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

std::optional<std::string> become_user(const std::string& user) {
    const bool root = getuid() == 0 || geteuid() == 0;
    if (user.empty()) {
        if (!root) {
            return std::nullopt;
        }
        return "refusing to serve as root: name the user to run as, e.g. --user qeltra (the "
               "user that owns the working directory)";
    }
    int error = 0;
    const auto ids = find_user(user, error);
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

std::optional<std::string> check_working_directory(const std::string& directory,
                                                   std::string& resolved) {
    const uid_t self = geteuid();
    resolved = directory;
    const auto real = resolved_path(directory);
    if (!real) {
        return "cannot reach the working directory " + directory + ": " + system_error_text(errno) +
               " (the gateway runs as " + user_name(self) + ")";
    }
    resolved = *real;
    const std::string named = directory + (*real == directory ? "" : " (" + *real + ")");
    struct stat status {};
    if (lstat(real->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return "the working directory " + named + " is not a directory: name another with --dir";
    }
    if (status.st_uid != self || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "refusing the working directory " + named + ": " +
               (status.st_uid != self ? "not owned by the user the gateway runs as"
                                      : "its group or others can write it") +
               "; make it the gateway user's with no write for others (chown " + user_name(self) +
               " " + *real + "; chmod go-w " + *real + ")";
    }
    if (const auto folder = first_unsafe_folder(*real)) {
        return "refusing the working directory " + named + ": the folder " + *folder +
               " above it is another user's or writable by others (who could replace the "
               "directory); keep it in folders root or the gateway user owns, with no write for "
               "others (chmod go-w " +
               *folder + ")";
    }
    return check_lock_folder(*real + "/" + std::string(LOCK_FOLDER));
}

std::optional<std::string> check_configuration_file(const std::string& path,
                                                    std::string& resolved) {
    const uid_t self = geteuid();
    resolved = path;
    const auto real = resolved_path(path);
    struct stat status {};
    if (!real || lstat(real->c_str(), &status) != 0) {
        return "cannot read " + path + ": " + system_error_text(errno);
    }
    resolved = *real;
    const std::string refusing = "refusing the configuration file " + path + ": ";
    if (status.st_uid != 0 && status.st_uid != self) {
        return refusing + "it belongs to " + user_name(status.st_uid) +
               ", not to root or the user the gateway runs as (chown root " + *real + ")";
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return refusing + "its group or others can write it (chmod go-w " + *real + ")";
    }
    if (const auto folder = first_unsafe_folder(*real)) {
        return refusing + "the folder " + *folder +
               " above it is another user's or writable by others (who could replace the "
               "file); keep it in folders root or the gateway user owns, with no write for "
               "others (chmod go-w " +
               *folder + ")";
    }
    return std::nullopt;
}

// With SIGPIPE ignored, a write to a peer that has gone fails with EPIPE instead of ending the
// process. An ignored signal stays ignored across execve, so a child has to restore it itself.
void prepare_process(const Options& options) {
    umask(options.umask);
    (void)std::signal(SIGPIPE, SIG_IGN);
}

bool offers_mode(Mode /*mode*/) {
    return true;
}

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

bool stops_at_start_problems() {
    return false;
}

std::string program_beside_gateway() {
    std::error_code error;
    // The link names the gateway's real file, so one started through a symbolic link still looks
    // beside that file: /opt/q/gateway gives /opt/q/qeltra. The fixed path serves when the link
    // cannot be read.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("/usr/bin/qeltra") : (self.parent_path() / "qeltra").string();
}

std::string default_directory() {
    return std::string(DEFAULT_DIRECTORY);
}

bool is_absolute_path(std::string_view path) {
    // The empty check comes first because front() of an empty view is undefined.
    return !path.empty() && path.front() == '/';
}

StreamHandle standard_input() {
    return STDIN_FILENO;
}

StreamHandle standard_output() {
    return STDOUT_FILENO;
}

namespace {

StopFlag stop_requested = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void request_stop(int /*signal*/) {
    stop_requested = 1;
}

}  // namespace

void watch_stop_signals(bool hang_up) {
    struct sigaction action {};
    action.sa_handler = request_stop;  // no SA_RESTART: the wait under way returns at once
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    if (hang_up) {
        sigaction(SIGHUP, &action, nullptr);
    }
}

const StopFlag& stop_flag() {
    return stop_requested;
}

namespace {

// How long a waiter waits between two tries for a lock another holds: short, as runs take
// milliseconds, but no spinning.
constexpr std::chrono::milliseconds LOCK_RETRY{10};

std::string folder_of(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// Makes the lock folder when it is missing, private to this user. Held when it is there and
// usable, unlocked when it cannot be made at all, refused (and `problem` says why) when what is
// there is not this user's private directory.
LockState prepare_folder(const std::string& folder, std::string& problem) {
    if (mkdir(folder.c_str(), 0700) < 0 && errno != EEXIST) {
        return LockState::unlocked;
    }
    struct stat status {};
    if (lstat(folder.c_str(), &status) < 0) {
        problem = "cannot use " + folder + ": " + system_error_text(errno);
        return LockState::refused;
    }
    if (!is_private_folder(status)) {
        problem = folder +
                  " is not a private directory of this user: remove it, and the "
                  "gateway makes it again";
        return LockState::refused;
    }
    return LockState::held;
}

// Whether `fd` is still the file at `path`: a holder removes the file when it lets go, so a
// lock taken on a removed file keeps out nobody.
bool is_file_at(int fd, const std::string& path) {
    struct stat open_file {};
    struct stat named {};
    return fstat(fd, &open_file) == 0 && lstat(path.c_str(), &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

}  // namespace

FileLock::FileLock(const std::string& path, std::chrono::steady_clock::time_point deadline,
                   LockFileEnd end)
    : path_(path), end_(end) {
    state_ = prepare_folder(folder_of(path), problem_);
    if (state_ != LockState::held) {
        return;
    }
    while (true) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            state_ = LockState::refused;
            problem_ = "cannot open " + path + ": " + system_error_text(errno);
            return;
        }
        bool locked = false;
        while (!locked) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
            } else if (errno == EINTR) {
                continue;
            } else if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                state_ = errno == EWOULDBLOCK ? LockState::timed_out : LockState::refused;
                problem_ = state_ == LockState::refused
                               ? "cannot lock " + path + ": " + system_error_text(errno)
                               : std::string();
                close(fd);
                return;
            } else {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                poll(nullptr, 0,
                     static_cast<int>(
                         std::clamp(left, std::chrono::milliseconds(1), LOCK_RETRY).count()));
            }
        }
        if (is_file_at(fd, path)) {
            handle_ = fd;
            return;
        }
        close(fd);  // the holder removed it meanwhile: lock the one there now
    }
}

FileLock::~FileLock() {
    if (handle_ >= 0) {
        // Removed while still locked: whoever opens the name from now on makes a new file,
        // and one that waited on this one sees that it was removed.
        if (end_ == LockFileEnd::removed) {
            unlink(path_.c_str());
        }
        close(static_cast<int>(handle_));
    }
}

namespace {

// A file descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::string read_reply_file(const std::string& path, std::size_t limit, bool& found) {
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    found = file.get() >= 0;
    std::string content;
    std::array<char, 4096> buffer{};
    while (found && content.size() < limit) {
        const ssize_t got = read(file.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        content.append(buffer.data(), static_cast<std::size_t>(got));
    }
    if (content.size() > limit) {
        content.resize(limit);
    }
    return content;
}

void remove_file(const std::string& path) {
    unlink(path.c_str());
}

// The system log's socket, where syslog(3) sends its lines.
constexpr const char* SYSTEM_LOG_SOCKET = "/dev/log";

bool system_log_reachable() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string_view(SYSTEM_LOG_SOCKET).copy(address.sun_path, sizeof address.sun_path - 1);
    // A datagram socket first, a stream one when the log takes only those, as syslog(3) tries.
    for (const int type : {SOCK_DGRAM, SOCK_STREAM}) {
        const Descriptor socket_end(socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
        if (socket_end.get() < 0) {
            return false;
        }
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API's form
        if (connect(socket_end.get(), reinterpret_cast<const sockaddr*>(&address),
                    sizeof address) == 0) {
            return true;
        }
        if (errno != EPROTOTYPE) {
            return false;
        }
    }
    return false;
}

namespace {

bool same_file(const struct stat& one, int fd) {
    struct stat other {};
    return fstat(fd, &other) == 0 && other.st_dev == one.st_dev && other.st_ino == one.st_ino;
}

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
