// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/program_watch.h"

namespace qeltra::gateway {

// Either watch may be left without an identity, here when the running program cannot be found;
// look_at then skips it.
ProgramWatch::ProgramWatch(const std::string& program) {
    if (const auto running = running_program()) {
        gateway_ = {running->path, running->identity};
    }
    program_ = {program, file_identity(program)};
}

void ProgramWatch::look(const std::string& program, const Log& log) {
    // Naming another program replaces the whole record, so its identity is taken now and told is
    // false again: the new file can be reported once too.
    if (program != program_.path) {
        program_ = {program, file_identity(program)};
    }
    look_at(gateway_,
            "this gateway's program file " + gateway_.path +
                " was replaced or removed since it started, and it still runs the one of "
                "before: restart it",
            log);
    look_at(program_,
            "the qeltra it runs, " + program_.path +
                ", was replaced or removed since the gateway started: restart the gateway, so "
                "that both are of one version",
            log);
}

void ProgramWatch::look_at(Watched& watched, const std::string& message, const Log& log) {
    // A removed file has no identity to match the stored one, so it counts as changed; told keeps
    // later sessions from repeating the message.
    if (watched.told || !watched.identity || file_identity(watched.path) == watched.identity) {
        return;
    }
    watched.told = true;
    log.write("", message);
}

}  // namespace qeltra::gateway
