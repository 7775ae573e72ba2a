// SPDX-License-Identifier: GPL-3.0-or-later
// One run of qeltra for one request, as a separate process in the working directory, and the
// reply it leaves in KEY.OUT.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/stop_signals.h"

namespace qeltra::gateway {

struct RunSettings {
    std::string program;    // absolute path of qeltra
    std::string directory;  // the working directory every run shares
    // A run takes milliseconds; one that takes this long is stuck and is stopped.
    // The station lock waited for counts in it: a run ends this long after its request came.
    std::chrono::seconds time_limit{10};
    // One session's runs: this many a second on average, and up to `burst` at once.
    int rate = 5;
    int burst = 10;
    // KEY.ASK files unused for this many days are removed (0: never).
    int ask_expiry_days = 30;
    // KEY.ASK files the directory may hold, and new stations one peer may make an hour, before
    // a new station is turned away (0: no limit); sessions one peer may have at once in the
    // listener. Loopback peers are not limited one by one (peer_group.h).
    long long max_entries = 10000;
    int peer_stations = 20;
    int peer_sessions = 10;
    // With a flag, a run still going when a stop signal sets it is ended then.
    const StopFlag* stop = nullptr;
};

struct Answer {
    std::string reply;      // KEY.OUT as qeltra left it, CR LF lines; may be empty
    bool complete = false;  // qeltra answered and exited with status 0
    bool cut = false;       // KEY.OUT was longer than MAX_REPLY: the reply is its start
    std::string problem;    // for the log when not complete
    // Not complete because qeltra ended the run with one of its failures (status 1), most often
    // on the user's input: one a user can repeat as often as they like.
    bool qeltra_failed = false;
};

// The reply file is read up to this size; a help file longer than this is cut there.
inline constexpr std::size_t MAX_REPLY = std::size_t{1} << 20;
// The most a run may write to any one file (POSIX only): room for a reply longer than is relayed,
// which is cut, and for ERROR.LOG, which qeltra begins afresh at 1 MiB, with the entries of runs
// at once. A run that writes more (a help file that never ends) is ended there and apologised for.
inline constexpr std::uint64_t MAX_RUN_FILE_SIZE = std::uint64_t{4} * MAX_REPLY;

// Runs `qeltra @KEY [CALLER] *VERB words...` without a shell, with nothing to read, an empty
// environment and the working directory as its current directory. `key` must be a station key
// (call_sign.h): it names files. `words` holds the verb first. Runs of the same key wait for
// each other, so that a station connected twice gets each reply once; a run that cannot have
// the lock within its time limit is not made. The reply file is removed once read.
Answer run_qeltra(const RunSettings& settings, std::string_view key,
                  const std::vector<std::string>& words);

}  // namespace qeltra::gateway
