// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra-gateway: puts qeltra behind the packet nodes and BBSes sysops run (LinBPQ, BPQ32,
// ax25d, URONode, LinFBB, inetd or systemd for TCP). Each request a user types becomes one run
// of qeltra as a separate process; the reply goes back in the host's line ends.
#include <optional>
#include <string>
#include <vector>

#include "gateway/checks.h"
#include "gateway/connection.h"
#include "gateway/limits.h"
#include "gateway/listener.h"
#include "gateway/log.h"
#include "gateway/one_shot.h"
#include "gateway/options.h"
#include "gateway/session.h"
#include "gateway/start_refusal.h"
#include "gateway/stats.h"
#include "gateway/system/host_facts.h"
#include "gateway/system/network.h"
#include "gateway/system/peer_address.h"
#include "gateway/system/stop_signals.h"
#include "gateway/system/streams.h"
#include "gateway/system/trust.h"
#include "gateway/user_line.h"
#include "process/process.h"

namespace {

using namespace qeltra::gateway;

RunSettings settings_of(const Options& options) {
    return {options.program.empty() ? program_beside_gateway() : options.program,
            options.directory.empty() ? default_directory() : options.directory, options.limits,
            &stop_flag()};
}

// Why the options cannot be served on this system, or with this address; nothing when they
// can. A listener anyone on the network can reach is the sysop's decision, not a default.
std::optional<std::string> usage_refusal(const Options& options) {
    if (options.mode != Mode::Listen && !offers_host_modes()) {
        return std::string("this system offers the --listen mode only");
    }
    const auto address = listen_address(options.listen);
    if (options.mode == Mode::Listen && !options.allow_remote && address &&
        !is_loopback(*address)) {
        return "--listen " + options.listen +
               " is reachable from other machines, and anyone who reaches it can claim any "
               "call sign: add --allow-remote if that is meant";
    }
    return std::nullopt;
}

// One interactive session on standard input and output, for a host that starts the gateway
// for each user (inetd, systemd, LinBPQ, ax25d).
int serve_host_session(const Options& options, const RunSettings& settings, const Log& log) {
    const StreamHandle input = standard_input();
    const auto peer = peer_of(input);
    const std::string peer_text = peer ? describe_address(*peer) : std::string();
    const std::string group = peer ? peer_group(*peer, settings.limits.trusted_nodes) : "";
    Connection connection(input, standard_output(),
                          options.mode == Mode::Ax25 ? AX25_HOST : TCP_HOST, MAX_LINE,
                          settings.limits.session, &stop_flag());
    return serve_session(connection, settings, log, {options.call, peer_text, group, true});
}

// `taken`: why the gateway serves as the user it does, for the log, when that is not what the
// sysop named (trust.h).
int serve(const Options& options, const RunSettings& settings, const std::string& taken, int argc,
          char** argv) {
    const Log log(options.mode != Mode::Listen);
    if (!taken.empty()) {
        log.note("", taken);
    }
    if (options.mode == Mode::Listen) {
        return serve_listener(options.listen, settings, log, [&](RunSettings& current) {
            Options fresh;
            if (const auto error = reread_options(argc, argv, fresh)) {
                log.write("", "kept the settings as they were: " + *error);
                return false;
            }
            prepare_process(fresh.umask);
            current = settings_of(fresh);
            log.note("", "read the settings again");
            return true;
        });
    }
    watch_stop_signals(true);
    // Its only children are runs of qeltra: what a run leaves behind ends with it.
    qeltra::process::contain_descendants();
    if (options.mode == Mode::Stdio || options.mode == Mode::Ax25) {
        return serve_host_session(options, settings, log);
    }
    // What --once and --fbb write goes to a host that may never read it.
    BoundedOutput output(standard_output(), settings.limits.session.idle_time, &stop_flag());
    const SendText reply = [&output](std::string_view text) { return output.send(text); };
    if (options.mode == Mode::Once) {
        return serve_once(settings, log, options.call.value_or(""), options.words, reply);
    }
    return static_cast<int>(serve_fbb_step(settings, log, options.words, reply));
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
    if (const auto refusal = usage_refusal(options)) {
        print_text(
            "qeltra-gateway: " + *refusal + "\nTry 'qeltra-gateway --help' for more information.\n",
            true);
        return 2;
    }
    prepare_process(options.umask);
    // Root is given up before the working directory is so much as looked at; --check looks as
    // the user the gateway serves as, and reports a refusal as one of its problems. A host's
    // user is told of a refusal too, who would otherwise see nothing happen.
    std::string taken;
    if (const auto refusal = become_user(options.user, taken)) {
        if (options.check || options.mode == Mode::Listen) {
            print_text("qeltra-gateway: " + *refusal + "\n", !options.check);
            return 1;
        }
        return refuse_start(options, *refusal);
    }
    const RunSettings settings = settings_of(options);
    if (options.check) {
        if (!taken.empty()) {
            print_text("qeltra-gateway: " + taken + "\n");
        }
        return print_check(settings);
    }
    if (stopped_by_start_problems(settings)) {
        return 2;
    }
    return serve(options, settings, taken, argc, argv);
}
