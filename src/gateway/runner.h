// SPDX-License-Identifier: GPL-3.0-or-later
// One run of qeltra for a station: as a separate process in the working directory, and the
// reply it leaves in KEY.OUT; through a Runner, the seam the tests replace.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/limits.h"
#include "gateway/system/stop_signals.h"

namespace qeltra::gateway {

// What every run of the gateway works with.
struct RunSettings {
    std::string program;    // absolute path of qeltra
    std::string directory;  // the working directory every run shares
    Limits limits;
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
// (station_key): it names files. `words` holds the verb first. Runs of the same key wait for
// each other, so that a station connected twice gets each reply once; a run that cannot have
// the lock within its time limit is not made. The reply file is removed once read.
Answer run_qeltra(const RunSettings& settings, std::string_view key,
                  const std::vector<std::string>& words);

// How the runs of qeltra are made: the seam the tests replace.
class Runner {
  public:
    Runner() = default;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;
    virtual ~Runner() = default;
    // One run for the station `key` (a station key), `words` the verb first.
    virtual Answer run(std::string_view key, const std::vector<std::string>& words) = 0;
};

// The real runs: run_qeltra with the settings.
class QeltraRunner final : public Runner {
  public:
    explicit QeltraRunner(const RunSettings& settings) : settings_(settings) {}
    Answer run(std::string_view key, const std::vector<std::string>& words) override {
        return run_qeltra(settings_, key, words);
    }

  private:
    const RunSettings& settings_;  // NOLINT(cppcoreguidelines-avoid-const-or-ref-data-members)
};

}  // namespace qeltra::gateway
