// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the user's connection, each bounded in time: a file descriptor on POSIX
// (a socket, a pipe or a terminal), a socket on Windows.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qeltra::gateway {

// A file descriptor, or a Windows SOCKET.
using StreamHandle = std::intptr_t;

enum class ReadOutcome {
    Data,  // some bytes, counted in `got`
    End,   // the other side closed the connection, or it failed
    Idle,  // nothing came within the time limit
};

// Reads what has come, up to `size` bytes, waiting at most `limit` for the first of them.
ReadOutcome read_within(StreamHandle input, char* buffer, std::size_t size,
                        std::chrono::milliseconds limit, std::size_t& got);

// Writes a first part of `bytes`, waiting at most `limit` until the other side takes it. The
// number of bytes written; 0 when the other side is gone or took nothing in time.
std::size_t write_within(StreamHandle output, std::string_view bytes,
                         std::chrono::milliseconds limit);

}  // namespace qeltra::gateway
