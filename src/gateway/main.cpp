// qeltra-gateway: puts qeltra behind the packet nodes and BBSes sysops run (LinBPQ, BPQ32,
// ax25d, URONode, LinFBB, inetd or systemd for TCP). Each request a user types becomes one run
// of qeltra as a separate process; the reply goes back in the host's line ends.
#include <iostream>

#include "gateway/connection.h"
#include "gateway/fbb_session.h"
#include "gateway/listener.h"
#include "gateway/log.h"
#include "gateway/options.h"
#include "gateway/qeltra_run.h"
#include "gateway/session.h"
#include "gateway/system.h"
#include "gateway/uronode_request.h"

int main(int argc, char** argv) {
    using namespace qeltra::gateway;
    Options options;
    if (const auto exit_status = parse_options(argc, argv, options)) {
        return *exit_status;
    }
    if (!offers_mode(options.mode)) {
        std::cerr << "qeltra-gateway: this system offers the --listen mode only\n"
                  << "Try 'qeltra-gateway --help' for more information.\n";
        return 2;
    }
    prepare_process(options);
    // Root is given up before the working directory is so much as looked at.
    if (const auto refusal = become_user(options.user)) {
        std::cerr << "qeltra-gateway: " << *refusal << '\n';
        return 1;
    }
    RunSettings settings{options.program.empty() ? program_beside_gateway() : options.program,
                         options.directory.empty() ? default_directory() : options.directory};
    settings.rate = options.rate;
    settings.burst = options.burst;
    settings.ask_expiry_days = options.ask_expiry;
    if (const auto refusal = check_working_directory(settings.directory)) {
        std::cerr << "qeltra-gateway: " << *refusal << '\n';
        return 1;
    }
    const Log log(options.mode != Mode::Listen);
    const SessionLimits limits{options.idle_time, options.call_time, options.session_life};

    switch (options.mode) {
        case Mode::Once:
            return answer_once(settings, log, options.call.value_or(""), options.words, std::cout);
        case Mode::Fbb:
            return static_cast<int>(fbb_step(settings, log, options.words, std::cout));
        case Mode::Listen:
            return serve_listener(options.listen, settings, limits, log);
        case Mode::Ax25:
        case Mode::Stdio: {
            Connection connection(standard_input(), standard_output(),
                                  options.mode == Mode::Ax25 ? AX25_HOST : TCP_HOST, MAX_LINE,
                                  limits);
            return serve_session(connection, settings, log, options.call);
        }
    }
    return 0;
}
