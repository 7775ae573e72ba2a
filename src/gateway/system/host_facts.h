// SPDX-License-Identifier: GPL-3.0-or-later
// What differs from one system to the other and is a fact, not a wait: which modes it offers,
// where the gateway finds its program, folder and settings, how its command line and paths are
// read, and whether the system has a log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qeltra::gateway {

// Whether the system offers the modes a host starts the gateway in (a session on standard
// input and output, --once, --fbb): Windows offers the gateway's own listener only.
bool offers_host_modes();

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

// How to mend a program that cannot run, in words for this system.
std::string_view program_fix();

// Whether `path` names a program this user can run (on POSIX a plain file with an execute
// bit; on Windows a plain file).
bool can_run(const std::string& path);

// The arguments that ask qeltra to check the settings of `directory`, where it runs: on POSIX
// the directory is named, so that its report names the file by its whole path; on Windows it
// is not, as no folder name need be quoted on a command line.
std::vector<std::string> settings_check_arguments(const std::string& directory);
// The arguments that ask qeltra to make the index of the country file of `directory`, where it
// runs, named as for the check of the settings.
std::vector<std::string> index_preparation_arguments(const std::string& directory);

// `folder` and `name` joined with the system's separator.
std::string path_in(const std::string& folder, std::string_view name);

// The working directory when none is set: /var/lib/qeltra on POSIX, the folder holding
// qeltra-gateway.exe on Windows.
std::string default_directory();

// The configuration file read before the command line when it is there and no --config names
// another; "" on Windows, which has no such place.
std::string_view default_config_file();

// An absolute path on this system: from the root on POSIX; with a drive and a root, or a UNC
// path, on Windows.
bool is_absolute_path(std::string_view path);

// Whether the system log takes lines (log.h): on POSIX, whether something listens on its
// socket, /dev/log (a system without a syslog daemon or journal has none, and lines sent there
// are lost); true on Windows, where the log always goes to standard error.
bool system_log_reachable();

}  // namespace qeltra::gateway
