// SPDX-License-Identifier: GPL-3.0-or-later
// What the gateway's entry point needs of the operating system beside runs, sockets and files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/options.h"
#include "gateway/stream_io.h"

namespace qeltra::gateway {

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
// else can change what it names. A lock folder (file_lock.h) that is not this user's
// private folder is refused too; one that is but lost its owner's rights (a mask that took
// them) is given them back. The message naming the directory and the fix, or nothing. Nothing
// on Windows, whose folders carry access lists instead (`resolved` is `directory` there).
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
// command line the system keeps (command_words.h), so that a quoted folder may end in a
// backslash.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Whether a start problem that would make every request fail (start_checks.h) stops the
// gateway before it serves: on Windows, where the sysop starts it by hand and reads its
// console; on POSIX a service manager or a host starts it, and the problem is logged while it
// serves, so that a folder made later, or settings read again, mend it without a restart.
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

// The gateway's standard input and output, for the sessions a host starts it for (on POSIX;
// Windows offers no such mode).
StreamHandle standard_input();
StreamHandle standard_output();

}  // namespace qeltra::gateway
