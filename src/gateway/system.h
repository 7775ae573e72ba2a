// What the gateway's entry point needs of the operating system beside runs, sockets and files.
#pragma once

#include <string>
#include <string_view>

#include "gateway/options.h"
#include "gateway/stream_io.h"

namespace qeltra::gateway {

// Sets the process up before any run: on POSIX the file mode mask, and SIGPIPE ignored so that
// a user who disconnects during a reply does not end the gateway before it logs and cleans up
// (the write fails instead). Windows has neither; the mask does not apply there.
void prepare_process(const Options& options);

// Whether this system offers the mode: Windows offers the gateway's own listener only.
bool offers_mode(Mode mode);

// The qeltra installed beside the gateway, found from the executable itself rather than from
// PATH or the current directory, which the hosts set in different ways or not at all.
std::string program_beside_gateway();

// The working directory when none is set: /var/lib/qeltra on POSIX, the folder holding
// qeltra-gateway.exe on Windows.
std::string default_directory();

// An absolute path on this system: from the root on POSIX; with a drive and a root, or a UNC
// path, on Windows.
bool is_absolute_path(std::string_view path);

// The gateway's standard input and output, for the sessions a host starts it for (on POSIX;
// Windows offers no such mode).
StreamHandle standard_input();
StreamHandle standard_output();

}  // namespace qeltra::gateway
