// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra-gateway: puts qeltra behind the packet nodes and BBSes sysops run (LinBPQ, BPQ32,
// ax25d, URONode, LinFBB, inetd or systemd for TCP). Each request a user types becomes one run
// of qeltra as a separate process; the reply goes back in the host's line ends.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "gateway/checks.h"
#include "gateway/connection.h"
#include "gateway/housekeeping.h"
#include "gateway/listener.h"
#include "gateway/log.h"
#include "gateway/one_shot.h"
#include "gateway/options.h"
#include "gateway/request.h"
#include "gateway/session.h"
#include "gateway/stats.h"
#include "gateway/system.h"

namespace {

using namespace qeltra::gateway;

RunSettings settings_of(const Options& options) {
    RunSettings settings{options.program.empty() ? program_beside_gateway() : options.program,
                         options.directory.empty() ? default_directory() : options.directory};
    settings.rate = options.rate;
    settings.burst = options.burst;
    settings.ask_expiry_days = options.ask_expiry;
    settings.max_entries = options.max_entries;
    settings.peer_stations = options.peer_stations;
    settings.peer_sessions = options.peer_sessions;
    settings.stop = &stop_flag();
    return settings;
}

SessionLimits limits_of(const Options& options) {
    return {options.idle_time, options.call_time, options.session_life};
}

// A listener anyone on the network can reach is the sysop's decision, not a default.
bool listen_address_allowed(const Options& options) {
    socklen_t size = 0;
    const auto address = socket_address(options.listen, size);
    return options.mode != Mode::Listen || options.allow_remote || !address ||
           is_loopback(*address);
}

}  // namespace

int main(int count, char** values) {
    std::vector<std::string> arguments = command_line_arguments(count, values);
    std::vector<char*> words;
    words.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        words.push_back(argument.data());
    }
    words.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());
    char** const argv = words.data();

    Options options;
    if (const auto exit_status = parse_options(argc, argv, options)) {
        return *exit_status;
    }
    if (options.stats) {
        return print_stats(options.stats_file);
    }
    if (!offers_mode(options.mode)) {
        std::cerr << "qeltra-gateway: this system offers the --listen mode only\n"
                  << "Try 'qeltra-gateway --help' for more information.\n";
        return 2;
    }
    if (!listen_address_allowed(options)) {
        std::cerr << "qeltra-gateway: --listen " << options.listen
                  << " is reachable from other machines, and anyone who reaches it can claim "
                     "any call sign: add --allow-remote if that is meant\n";
        return 2;
    }
    prepare_process(options);
    // Root is given up before the working directory is so much as looked at; --check looks as
    // the user the gateway serves as, and reports a refusal as one of its problems.
    if (const auto refusal = become_user(options.user)) {
        (options.check ? std::cout : std::cerr) << "qeltra-gateway: " << *refusal << '\n';
        return 1;
    }
    const RunSettings settings = settings_of(options);
    if (options.check) {
        return print_check(settings);
    }
    if (stopped_by_start_problems(settings)) {
        return 2;
    }
    const Log log(options.mode != Mode::Listen);
    const SessionLimits limits = limits_of(options);
    if (options.mode != Mode::Listen) {
        watch_stop_signals(true);  // the listener watches its own
    }
    // What --once and --fbb write goes to a host that may never read it.
    BoundedOutput reply_buffer(standard_output(), options.idle_time, &stop_flag());
    std::ostream reply(&reply_buffer);

    // Every session checks the working directory as it finds it then (session.cpp); a --once
    // or --fbb run is one (one_shot.cpp).
    switch (options.mode) {
        case Mode::Once:
            return serve_once(settings, log, options.call.value_or(""), options.words, reply);
        case Mode::Fbb:
            return serve_fbb_step(settings, log, options.words, reply);
        case Mode::Listen: {
            const auto reread = [&](RunSettings& current, SessionLimits& current_limits) {
                Options fresh;
                if (const auto error = reread_options(argc, argv, fresh)) {
                    log.write("", "kept the settings as they were: " + *error);
                    return false;
                }
                prepare_process(fresh);
                current = settings_of(fresh);
                current_limits = limits_of(fresh);
                log.note("", "read the settings again");
                return true;
            };
            return serve_listener(options.listen, settings, limits, log, reread);
        }
        case Mode::Ax25:
        case Mode::Stdio: {
            // The session checks the directory again at its start, after the call sign,
            // to tell the user and log it under the station's key.
            RunSettings checked = settings;
            const bool usable = !check_session_directory(settings.directory, checked.directory);
            const AfterReply after(usable ? checked.directory : std::string(),
                                   checked.ask_expiry_days, checked.max_entries, log);
            Connection connection(standard_input(), standard_output(),
                                  options.mode == Mode::Ax25 ? AX25_HOST : TCP_HOST, MAX_LINE,
                                  limits, &stop_flag());
            return serve_session(connection, settings, log, options.call,
                                 peer_address(standard_input()), peer_group_of(standard_input()));
        }
    }
    return 0;
}
