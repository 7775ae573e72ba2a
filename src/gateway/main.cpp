// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra-gateway: puts qeltra behind the packet nodes and BBSes sysops run (LinBPQ, BPQ32,
// ax25d, URONode, LinFBB, inetd or systemd for TCP). Each request a user types becomes one run
// of qeltra as a separate process; the reply goes back in the host's line ends.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/activity_log.h"
#include "gateway/bounded_output.h"
#include "gateway/call_sign.h"
#include "gateway/connection.h"
#include "gateway/fbb_session.h"
#include "gateway/host_profile.h"
#include "gateway/host_text.h"
#include "gateway/housekeeping.h"
#include "gateway/listener.h"
#include "gateway/log.h"
#include "gateway/messages.h"
#include "gateway/options.h"
#include "gateway/peer_group.h"
#include "gateway/qeltra_run.h"
#include "gateway/session.h"
#include "gateway/socket_address.h"
#include "gateway/start_checks.h"
#include "gateway/station_record.h"
#include "gateway/stats.h"
#include "gateway/stop_signals.h"
#include "gateway/system.h"
#include "gateway/uronode_request.h"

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

int print_stats(const std::string& file) {
    if (file.empty()) {
        return print_log_summary(stdin, "standard input", std::cout, std::cerr);
    }
    std::FILE* const log = std::fopen(file.c_str(), "rb");
    if (log == nullptr) {
        std::cerr << "qeltra-gateway: cannot read " << file << ": " << system_error_text(errno)
                  << '\n';
        return 1;
    }
    const int status = print_log_summary(log, file, std::cout, std::cerr);
    static_cast<void>(std::fclose(log));
    return status;
}

// --check: every problem on standard output, as the user the gateway serves as; status 1 when
// one of them would make a session or a setting fail.
int print_check(const RunSettings& settings) {
    bool failing = false;
    for (const StartProblem& problem : start_problems(settings)) {
        std::cout << "qeltra-gateway: " << (problem.warning ? "warning: " : "") << problem.text
                  << '\n';
        failing = failing || !problem.warning;
    }
    if (!failing) {
        std::cout << "qeltra-gateway: ready: " << settings.program << " in " << settings.directory
                  << '\n';
    }
    return failing ? 1 : 0;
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

// The settings a --once or --fbb run works with: the working directory as it finds it at its
// start (start_checks.h), or nothing when that is refused, the user told in one line and the
// log why.
std::optional<RunSettings> checked_for_run(const RunSettings& settings, const Log& log,
                                           const std::string& call, const HostProfile& host,
                                           std::ostream& out) {
    RunSettings checked = settings;
    if (const auto refusal = check_session_directory(settings.directory, checked.directory)) {
        log.write(station_key(call).value_or(""), *refusal);
        out << host_text(APOLOGY, host) << std::flush;
        return std::nullopt;
    }
    return checked;
}

// The modes that serve one session or one request do their housekeeping after the user has
// had the reply: the count of the refusals of other processes whose burst is over goes to the
// log, and the directory is looked through when that is due. Whether it is due is settled
// before the request, so that the run that makes the lock folder makes no look. `checked` are
// the settings with the working directory as its check found it (start_checks.h); without
// them (a directory a session would refuse) nothing is done.
class AfterReply {
  public:
    AfterReply(const RunSettings* checked, const Log& log) : log_(log) {
        if (checked == nullptr) {
            return;
        }
        directory_ = checked->directory;
        expiry_days_ = checked->ask_expiry_days;
        due_ = look_due(directory_, checked->ask_expiry_days, checked->max_entries);
    }
    AfterReply(const AfterReply&) = delete;
    AfterReply& operator=(const AfterReply&) = delete;
    ~AfterReply() {
        if (directory_.empty()) {
            return;
        }
        for (const std::string& line :
             take_refusal_lines(directory_, std::chrono::system_clock::now(), false)) {
            log_.write("", line);
        }
        if (due_) {
            DirectoryLook(directory_, expiry_days_, FileTime::clock::now()).step(MAX_LOOKED_AT);
        }
    }

  private:
    const Log& log_;
    std::string directory_;  // resolved; empty when nothing is to be done
    int expiry_days_ = 0;
    bool due_ = false;
};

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
    // or --fbb run is one.
    switch (options.mode) {
        case Mode::Once: {
            const std::string call = options.call.value_or("");
            const auto checked = checked_for_run(settings, log, call, ONCE_HOST, reply);
            if (!checked) {
                return 1;
            }
            const AfterReply after(&*checked, log);
            return answer_once(*checked, log, call, options.words, reply);
        }
        case Mode::Fbb: {
            const auto checked = checked_for_run(settings, log, options.words[0], FBB_HOST, reply);
            if (!checked) {
                return static_cast<int>(FbbNext::BackToBbs);
            }
            const AfterReply after(&*checked, log);
            return static_cast<int>(fbb_step(*checked, log, options.words, reply));
        }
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
            const AfterReply after(usable ? &checked : nullptr, log);
            Connection connection(standard_input(), standard_output(),
                                  options.mode == Mode::Ax25 ? AX25_HOST : TCP_HOST, MAX_LINE,
                                  limits, &stop_flag());
            return serve_session(connection, settings, log, options.call,
                                 peer_address(standard_input()), peer_group_of(standard_input()));
        }
    }
    return 0;
}
