// SPDX-License-Identifier: GPL-3.0-or-later
// The gateway's command line and configuration file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qeltra::gateway {

enum class Mode {
    Stdio,   // one interactive session on standard input and output (inetd, systemd, LinBPQ)
    Ax25,    // one interactive session on an AX.25 connection (ax25d)
    Listen,  // a TCP listener of its own, a session per connection
    Once,    // one request from the arguments (URONode)
    Fbb,     // one step of an FBB PG session
};

inline constexpr std::string_view DEFAULT_DIRECTORY = "/var/lib/qeltra";
inline constexpr std::chrono::seconds DEFAULT_IDLE_TIME{600};
inline constexpr std::chrono::seconds DEFAULT_CALL_TIME{30};
inline constexpr std::chrono::seconds DEFAULT_SESSION_LIFE{7200};
inline constexpr mode_t DEFAULT_UMASK = 027;
inline constexpr std::size_t MAX_LINE = 256;
// Read before the command line when it is there and no --config names another file; Windows
// has no such place.
#ifdef _WIN32
inline constexpr std::string_view DEFAULT_CONFIG;
#else
inline constexpr std::string_view DEFAULT_CONFIG = "/etc/qeltra-gateway.conf";
#endif
// A configuration file is a few lines; anything bigger is a mistake (or /dev/zero).
inline constexpr std::size_t MAX_CONFIG_SIZE = std::size_t{64} << 10U;
inline constexpr std::size_t MAX_CONFIG_LINE = 1024;

struct Options {
    Mode mode = Mode::Stdio;
    std::optional<std::string> call;
    std::string listen;     // [ADDRESS:]PORT
    std::string directory;  // empty: the system's default (system.h)
    std::string program;    // empty: the qeltra beside the gateway
    std::chrono::seconds idle_time = DEFAULT_IDLE_TIME;
    std::chrono::seconds call_time = DEFAULT_CALL_TIME;        // for the call sign line
    std::chrono::seconds session_life = DEFAULT_SESSION_LIFE;  // the longest a session lasts
    mode_t umask = DEFAULT_UMASK;
    std::string user;           // the user to run as when started as root; empty: none named
    int rate = 5;               // runs a second one session may have
    int burst = 10;             // runs it may have at once
    int ask_expiry = 30;        // days after which an unused KEY.ASK is removed; 0: never
    bool allow_remote = false;  // --listen may take an address other than loopback
    bool check = false;         // --check: look at the settings, report and exit
    bool stats = false;         // --stats: summarise a log and exit
    std::string stats_file;     // the log --stats reads; empty: standard input
    // KEY.ASK files at most before new stations are refused (0: no limit); new stations one
    // peer may make an hour (0: no limit); sessions one peer may have at once in --listen.
    // Loopback peers have neither per-peer limit.
    long long max_entries = 10000;
    int peer_stations = 20;
    int peer_sessions = 10;
    // --once: the request's words; --fbb: the BBS's arguments (call, level, flags, record,
    // words).
    std::vector<std::string> words;
};

void print_usage(std::ostream& out);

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
