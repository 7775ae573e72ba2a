// SPDX-License-Identifier: GPL-3.0-or-later
// What the gateway needs of the operating system beside its runs of qeltra (process/) and its
// listener's sockets (listener.h): the process and its user, the signals that stop it, the
// user's connection, the locks and files in the working directory, and the paths it trusts.
// One header, two halves: posix/ and win32/ (the log's sink, log.h, is in them too).
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/options.h"

namespace qeltra::gateway {

// ---- Stop signals -------------------------------------------------------------------------
// Their handler only sets a flag; every wait on a peer, on a run of qeltra and on the
// listener's next connection looks at it, so that a session ends its run, tells the user and
// logs its end, and the listener ends after its sessions.

// Nonzero once a stop signal has come. A wait given the flag gives up when it is set.
using StopFlag = volatile std::sig_atomic_t;

// Once the flag is set, what is still to be written to a peer (the last of a reply and the
// goodbye) gets this long at the most: the peer may be gone, and whoever stops the gateway
// waits for it.
inline constexpr std::chrono::seconds PARTING_TIME{2};

// Makes SIGTERM and SIGINT, and SIGHUP when `hang_up` (a session whose host has hung up), set
// the flag instead of ending the process. The handler does not restart the call it interrupts,
// so a wait under way returns at once. On Windows nothing is installed: there the listener's
// console handler stops it, and its sessions end by their own deadlines.
void watch_stop_signals(bool hang_up);

// The flag the handler sets.
const StopFlag& stop_flag();

// ---- The user's connection ----------------------------------------------------------------
// Reading and writing it, each bounded in time: a file descriptor on POSIX (a socket, a pipe
// or a terminal), a socket on Windows. No call waits past its limit, whatever the other side
// does and whether the descriptor is set non-blocking or not.

// A file descriptor, or a Windows SOCKET.
using StreamHandle = std::intptr_t;

enum class ReadOutcome {
    Data,     // some bytes, counted in `got`
    End,      // the other side closed the connection, or it failed
    Idle,     // nothing came within the time limit
    Stopped,  // the stop flag was set
};

// Reads what has come, up to `size` bytes, waiting at most `limit` for the first of them, and
// no longer than until `*stop` is set (when given).
ReadOutcome read_within(StreamHandle input, char* buffer, std::size_t size,
                        std::chrono::milliseconds limit, std::size_t& got,
                        const StopFlag* stop = nullptr);

// Writes a first part of `bytes`, waiting at most `limit` until the other side takes some, and
// no longer than until `*stop` is set (when given). The number of bytes written; 0 when the
// other side is gone, took nothing in time, or the stop flag was set. A socket is written with
// MSG_NOSIGNAL; for a pipe or a terminal whose reader has gone the gateway ignores SIGPIPE
// (prepare_process), and the write fails instead.
std::size_t write_within(StreamHandle output, std::string_view bytes,
                         std::chrono::milliseconds limit, const StopFlag* stop = nullptr);

// The gateway's standard input and output, for the sessions a host starts it for (on POSIX;
// Windows offers no such mode).
StreamHandle standard_input();
StreamHandle standard_output();

// ---- Locks and files in the working directory ---------------------------------------------

// The gateway's own folder inside the working directory, private to the user it runs as: the
// station and session locks and the station record. Nothing of it is a station's file.
inline constexpr std::string_view LOCK_FOLDER = ".qeltra-locks";

// The file `name` in the lock folder of `directory`.
inline std::string lock_folder_file(const std::string& directory, std::string_view name) {
    return directory + "/" + std::string(LOCK_FOLDER) + "/" + std::string(name);
}

// How taking a lock ended.
enum class LockState {
    held,       // the lock is ours until the FileLock is destroyed
    unlocked,   // the lock folder cannot be made (a directory that cannot be written): nothing
                // is locked and the caller goes on without it
    timed_out,  // another holder kept it until the deadline
    refused,    // the lock folder or file is there but not ours to use; `problem` says why
};

// What becomes of a lock file when its holder lets go.
enum class LockFileEnd {
    removed,  // a lock of one of many names (a station's): none outlives those that use it
    kept,     // a lock of one fixed name, taken for every request: no file made and removed
              // each time
};

// The locks that put the gateway's own runs and sessions in order. Holds the lock on `path` (a
// lock file in the lock folder, made when missing) from construction to destruction, waiting
// until `deadline` at the most while another holder, in this process or another, has it. The
// lock is only an order between the gateway's own runs and sessions. A holder that removes the
// file when it lets go does so while it still holds it: one that was waiting on the removed
// file takes the lock on the file made after it.
class FileLock {
  public:
    FileLock(const std::string& path, std::chrono::steady_clock::time_point deadline,
             LockFileEnd end = LockFileEnd::removed);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    [[nodiscard]] LockState state() const { return state_; }
    [[nodiscard]] const std::string& problem() const { return problem_; }

  private:
    std::string path_;
    std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows (-1: none)
    LockFileEnd end_;
    LockState state_ = LockState::unlocked;
    std::string problem_;
};

// The reply file of a run: the file at `path`, up to `limit` bytes; `found` says whether there
// was one (a symbolic link does not count on POSIX).
std::string read_reply_file(const std::string& path, std::size_t limit, bool& found);

// Removes the file at `path` if there is one.
void remove_file(const std::string& path);

// ---- The process, its user and the paths it trusts ----------------------------------------

// Sets the process up before any run: on POSIX the file mode mask, and SIGPIPE ignored so that
// a user who disconnects during a reply does not end the gateway before it logs and cleans up
// (the write fails instead). Windows has neither; the mask does not apply there.
void prepare_process(const Options& options);

// Started as root, becomes `user` (its groups, then its group, then the user, for real,
// effective and saved ids) and checks that root cannot be had back: a run of qeltra or a
// planted file must never act as root. Root without a user named is refused; so is a user
// named by someone who is not root and not that user already. Naming root itself keeps root
// (a decision the sysop makes in words). The message to stop with, or nothing. On Windows any
// user named is refused (nothing to switch from).
std::optional<std::string> become_user(const std::string& user);

// Refuses, as sshd's StrictModes does, a working directory this process does not own or that
// its group or others can write, and one below a folder others could rename it from (not owned
// by root or this process, or writable by group or others without the sticky bit): anyone who
// can write there can plant a file or a link under a name the runs use. The folders are those
// of the path with every symbolic link resolved, from the root down, so that no link leads
// through another user's folder; `resolved` is that path, the one to work in, since nobody
// else can change what it names. A lock folder that is not this user's private folder is
// refused too; one that is but lost its owner's rights (a mask that took them) is given them
// back. The message naming the directory and the fix, or nothing. Nothing on Windows, whose
// folders carry access lists instead (`resolved` is `directory` there).
std::optional<std::string> check_working_directory(const std::string& directory,
                                                   std::string& resolved);

// Refuses, as sshd's StrictModes does, a configuration file that neither root nor this
// process's user owns, that its group or others can write, or that lies below a folder others
// could change (as for the working directory): whoever can write it decides the program the
// gateway runs and the user it runs as. The message naming the file and the fault, or nothing;
// `resolved` is the path to read it by, every link resolved. Nothing on Windows (`resolved` is
// `path` there).
std::optional<std::string> check_configuration_file(const std::string& path, std::string& resolved);

// Whether this system offers the mode: Windows offers the gateway's own listener only.
bool offers_mode(Mode mode);

// The gateway's arguments, its own name first: argv on POSIX; on Windows the words of the
// command line the system keeps (command_words), so that a quoted folder may end in a
// backslash.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// The words of a Windows command line as the gateway reads them, the same on every system.
// No value the gateway takes can hold a quote (no Windows path can), so a quote only ever
// begins or ends a quoted part and a backslash is always itself: "C:\BPQ\Qeltra Work\" is that
// folder, its last backslash included, where the C runtime's rules would read \" as a quote
// and run on to the end of the line. Words are split at blanks and tabs outside quotes; "" is
// an empty word.
std::vector<std::string> command_words(std::string_view line);

// Whether a start problem that would make every request fail (checks.h) stops the gateway
// before it serves: on Windows, where the sysop starts it by hand and reads its console; on
// POSIX a service manager or a host starts it, and the problem is logged while it serves, so
// that a folder made later, or settings read again, mend it without a restart.
bool stops_at_start_problems();

// The qeltra installed beside the gateway, found from the executable itself rather than from
// PATH or the current directory, which the hosts set in different ways or not at all.
std::string program_beside_gateway();

// The working directory when none is set: /var/lib/qeltra on POSIX, the folder holding
// qeltra-gateway.exe on Windows.
std::string default_directory();

// An absolute path on this system: from the root on POSIX; with a drive and a root, or a UNC
// path, on Windows.
bool is_absolute_path(std::string_view path);

// Whether the system log takes lines (log.h): on POSIX, whether something listens on its
// socket, /dev/log (a system without a syslog daemon or journal has none, and lines sent there
// are lost); true on Windows, where the log always goes to standard error.
bool system_log_reachable();

}  // namespace qeltra::gateway
