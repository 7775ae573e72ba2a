// SPDX-License-Identifier: GPL-3.0-or-later
// The gateway's command line and configuration file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "gateway/limits.h"

namespace qeltra::gateway {

enum class Mode {
    Stdio,   // one interactive session on standard input and output (inetd, systemd, LinBPQ)
    Ax25,    // one interactive session on an AX.25 connection (ax25d)
    Listen,  // a TCP listener of its own, a session per connection
    Once,    // one request from the arguments (URONode)
    Fbb,     // one step of an FBB PG session
};

inline constexpr unsigned DEFAULT_UMASK = 027;
// A configuration file is a few lines; anything bigger is a mistake (or /dev/zero).
inline constexpr std::size_t MAX_CONFIG_SIZE = std::size_t{64} << 10U;
inline constexpr std::size_t MAX_CONFIG_LINE = 1024;

struct Options {
    Mode mode = Mode::Stdio;
    std::optional<std::string> call;
    std::string listen;     // [ADDRESS:]PORT
    std::string directory;  // empty: the system's default (host_facts.h)
    std::string program;    // empty: the qeltra beside the gateway
    unsigned umask = DEFAULT_UMASK;
    Limits limits;
    std::string user;           // the user to run as when started as root; empty: none named
    bool allow_remote = false;  // --listen may take an address other than loopback
    bool check = false;         // --check: look at the settings, report and exit
    bool stats = false;         // --stats: summarise a log and exit
    std::string stats_file;     // the log --stats reads; empty: standard input
    // --once: the request's words; --fbb: the BBS's arguments (call, level, flags, record,
    // words).
    std::vector<std::string> words;
};

// The text of --help.
std::string usage_text();

// Returns the exit status when the program should stop at once (help, version, bad usage).
std::optional<int> parse_options(int argc, char** argv, Options& options);

// The same command line read again, with the configuration file as it is now (SIGHUP): what
// is wrong with it when it no longer parses.
std::optional<std::string> reread_options(int argc, char** argv, Options& options);

// The settings of a configuration file's text, onto `options`; what is wrong with it (`name`
// and the line number first) when it is refused.
std::optional<std::string> read_config_text(std::string_view name, std::string_view text,
                                            Options& options);

}  // namespace qeltra::gateway
