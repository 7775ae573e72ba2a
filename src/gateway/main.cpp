// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra-gateway: puts qeltra behind the packet nodes and BBSes sysops run (LinBPQ, BPQ32,
// ax25d, URONode, LinFBB, inetd or systemd for TCP). Each request a user types becomes one run
// of qeltra as a separate process; the reply goes back in the host's line ends.
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "gateway/activity_log.h"
#include "gateway/bounded_output.h"
#include "gateway/call_sign.h"
#include "gateway/connection.h"
#include "gateway/fbb_session.h"
#include "gateway/listener.h"
#include "gateway/log.h"
#include "gateway/options.h"
#include "gateway/qeltra_run.h"
#include "gateway/session.h"
#include "gateway/socket_address.h"
#include "gateway/start_checks.h"
#include "gateway/stats.h"
#include "gateway/stop_signals.h"
#include "gateway/system.h"
#include "gateway/uronode_request.h"
#include "gateway/user_line.h"

namespace {

using namespace qeltra::gateway;

RunSettings settings_of(const Options& options) {
    RunSettings settings{options.program.empty() ? program_beside_gateway() : options.program,
                         options.directory.empty() ? default_directory() : options.directory};
    settings.rate = options.rate;
    settings.burst = options.burst;
    settings.ask_expiry_days = options.ask_expiry;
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

int print_stats(const std::string& file) {
    if (file.empty()) {
        std::cout << summarise_log(std::cin);
        return 0;
    }
    std::ifstream log(file);
    if (!log) {
        std::cerr << "qeltra-gateway: cannot read " << file << '\n';
        return 1;
    }
    std::cout << summarise_log(log);
    return 0;
}

// --check: every problem on standard output; status 1 when one of them stops the gateway.
int print_check(const RunSettings& settings) {
    bool fatal = false;
    for (const StartProblem& problem : start_problems(settings)) {
        std::cout << "qeltra-gateway: " << (problem.fatal ? "" : "warning: ") << problem.text
                  << '\n';
        fatal = fatal || problem.fatal;
    }
    if (!fatal) {
        std::cout << "qeltra-gateway: ready: " << settings.program << " in " << settings.directory
                  << '\n';
    }
    return fatal ? 1 : 0;
}

// The problems that stop the gateway at start where the system wants that (system.h), on
// standard error; whether there was one.
bool stopped_by_start_problems(const RunSettings& settings) {
    if (!stops_at_start_problems()) {
        return false;
    }
    bool fatal = false;
    for (const StartProblem& problem : start_problems(settings)) {
        if (problem.fatal) {
            std::cerr << "qeltra-gateway: " << problem.text << '\n';
            fatal = true;
        }
    }
    return fatal;
}

int answer_logged_once(const RunSettings& settings, const Log& log, const std::string& call,
                       const std::vector<std::string>& words, std::ostream& out) {
    const auto asked = std::chrono::steady_clock::now();
    const int status = answer_once(settings, log, call, words, out);
    const auto key = station_key(call);
    const UserLine request = read_user_line(joined_words(words.begin(), words.end()));
    if (key && request.kind != LineKind::Quit) {
        const std::string verb = request.words.empty() ? std::string() : request.words.front();
        log.note(*key,
                 request_line(verb, status == 0, std::chrono::steady_clock::now() - asked, ""));
    }
    return status;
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
    // Root is given up before the working directory is so much as looked at.
    if (const auto refusal = become_user(options.user)) {
        std::cerr << "qeltra-gateway: " << *refusal << '\n';
        return 1;
    }
    const RunSettings settings = settings_of(options);
    if (options.check) {
        return print_check(settings);
    }
    if (stopped_by_start_problems(settings)) {
        return 2;
    }
    if (const auto refusal = check_working_directory(settings.directory)) {
        std::cerr << "qeltra-gateway: " << *refusal << '\n';
        return 1;
    }
    const Log log(options.mode != Mode::Listen);
    const SessionLimits limits = limits_of(options);
    if (options.mode != Mode::Listen) {
        watch_stop_signals(true);  // the listener watches its own
    }
    // What --once and --fbb write goes to a host that may never read it.
    BoundedOutput reply_buffer(standard_output(), options.idle_time, &stop_flag());
    std::ostream reply(&reply_buffer);

    switch (options.mode) {
        case Mode::Once:
            return answer_logged_once(settings, log, options.call.value_or(""), options.words,
                                      reply);
        case Mode::Fbb:
            return static_cast<int>(fbb_step(settings, log, options.words, reply));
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
            Connection connection(standard_input(), standard_output(),
                                  options.mode == Mode::Ax25 ? AX25_HOST : TCP_HOST, MAX_LINE,
                                  limits, &stop_flag());
            return serve_session(connection, settings, log, options.call,
                                 peer_address(standard_input()));
        }
    }
    return 0;
}
