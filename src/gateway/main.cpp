// qeltra-gateway: puts qeltra behind the packet nodes and BBSes sysops run (LinBPQ, ax25d,
// URONode, LinFBB, inetd or systemd for TCP). Each request a user types becomes one run of
// qeltra as a separate process; the reply goes back in the host's line ends.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "gateway/connection.h"
#include "gateway/listener.h"
#include "gateway/log.h"
#include "gateway/options.h"
#include "gateway/qeltra_run.h"
#include "gateway/session.h"
#include "gateway/single_request.h"

namespace {

// The qeltra installed beside the gateway, found from the executable itself rather than from
// PATH or the current directory, which the hosts set in different ways or not at all.
std::string program_beside_gateway() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("/usr/bin/qeltra") : (self.parent_path() / "qeltra").string();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qeltra::gateway;
    Options options;
    if (const auto exit_status = parse_options(argc, argv, options)) {
        return *exit_status;
    }
    umask(options.umask);
    // A user who disconnects during a reply must not end the gateway before it logs and cleans
    // up; the write then fails instead.
    (void)std::signal(SIGPIPE, SIG_IGN);
    const RunSettings settings{options.program.empty() ? program_beside_gateway() : options.program,
                               options.directory};
    const Log log(options.mode != Mode::Listen);

    switch (options.mode) {
        case Mode::Once:
            return answer_once(settings, log, options.call.value_or(""), options.words, std::cout);
        case Mode::Fbb:
            return static_cast<int>(fbb_step(settings, log, options.words, std::cout));
        case Mode::Listen:
            return serve_listener(options.listen, settings, options.idle_time, log);
        case Mode::Ax25:
        case Mode::Session: {
            Connection connection(STDIN_FILENO, STDOUT_FILENO,
                                  options.mode == Mode::Ax25 ? AX25_HOST : TCP_HOST, MAX_LINE,
                                  options.idle_time);
            return serve_session(connection, settings, log, options.call);
        }
    }
    return 0;
}
