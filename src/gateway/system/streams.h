// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a user's connection, each bounded in time: a file descriptor on POSIX (a
// socket, a pipe or a terminal), a socket on Windows. No call waits past its limit, whatever
// the other side does and whether the descriptor is set non-blocking or not.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gateway/system/stop_signals.h"

namespace qeltra::gateway {

// A file descriptor, or a Windows SOCKET.
using StreamHandle = std::intptr_t;

enum class ReadOutcome {
    Data,     // some bytes, counted in `got`
    End,      // the other side closed the connection, or it failed
    Idle,     // nothing came within the time limit
    Stopped,  // the stop flag was set
};

// Reads what has come, up to `size` bytes, waiting at most `limit` for the first of them, and
// no longer than until `*stop` is set (when given).
ReadOutcome read_within(StreamHandle input, char* buffer, std::size_t size,
                        std::chrono::milliseconds limit, std::size_t& got,
                        const StopFlag* stop = nullptr);

// Writes a first part of `bytes`, waiting at most `limit` until the other side takes some, and
// no longer than until `*stop` is set (when given). The number of bytes written; 0 when the
// other side is gone, took nothing in time, or the stop flag was set. A socket is written with
// MSG_NOSIGNAL; for a pipe or a terminal whose reader has gone the gateway ignores SIGPIPE
// (prepare_process, trust.h), and the write fails instead.
std::size_t write_within(StreamHandle output, std::string_view bytes,
                         std::chrono::milliseconds limit, const StopFlag* stop = nullptr);

// Whether the peer of a TCP connection has taken everything written to it, waiting until
// `limit` at the most (or until `*stop` is set): every byte acknowledged by the other end, so
// that a reply the peer never reads is not taken for delivered because the system's buffers
// held it. True where the system cannot tell (a pipe, a terminal, another kind of socket, whose
// readers may read only once the gateway has ended).
bool taken_within(StreamHandle output, std::chrono::milliseconds limit,
                  const StopFlag* stop = nullptr);

// Writes all of `text` to standard output (or with `to_error`, standard error), waiting as a
// command-line tool does: for --help, --check, --stats and what is wrong with the options. On
// Windows a line ends in CR LF there, as the console and its files want. Whether all of it
// was written.
bool print_text(std::string_view text, bool to_error = false);

// The gateway's standard input and output, for the sessions a host starts it for (on POSIX;
// Windows offers no such mode).
StreamHandle standard_input();
StreamHandle standard_output();

}  // namespace qeltra::gateway
