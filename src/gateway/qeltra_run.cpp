/*
 * Runs qeltra once for a station's request and turns what it leaves into an Answer. The lock
 * object lives from before the old reply is removed until the new one has been read, so both steps
 * and the run between them belong to one request. The reply text comes from the station's file;
 * the console output only helps to describe a failure.
 */
#include "gateway/qeltra_run.h"

#include <string>

#include "gateway/child_process.h"
#include "gateway/station_files.h"

namespace qeltra::gateway {

namespace {

// How the run ended and what it said, on one line for the log.
std::string describe(const ChildOutcome& outcome) {
    std::string shown;
    for (const char c : outcome.console) {
        shown += (c == '\r' || c == '\n' || c == '\a') ? ' ' : c;
    }
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    return shown.empty() ? outcome.ending : outcome.ending + ": " + shown;
}

}  // namespace

Answer run_qeltra(const RunSettings& settings, std::string_view key,
                  const std::vector<std::string>& words) {
    const std::string base = settings.directory + "/" + std::string(key);
    const StationLock lock(base + ".LCK");
    // A reply left from an earlier request must not pass for this one's when qeltra cannot run.
    const std::string reply_path = base + ".OUT";
    remove_file(reply_path);

    // For key AB1 and words L and 5 the arguments are @AB1, [AB1], *L and 5; without words the
    // third is a bare *.
    std::vector<std::string> args = {"@" + std::string(key), "[" + std::string(key) + "]",
                                     "*" + (words.empty() ? std::string() : words[0])};
    if (!words.empty()) {
        args.insert(args.end(), words.begin() + 1, words.end());
    }
    const ChildOutcome outcome =
        run_child(settings.program, settings.directory, args, settings.time_limit);

    Answer answer;
    bool found = false;
    answer.reply = read_reply_file(reply_path, MAX_REPLY, found);
    answer.complete = outcome.in_time && found && outcome.exited_zero;
    if (!answer.complete) {
        // Lateness is named first, whatever else went wrong; a missing reply is blamed only after
        // a zero exit.
        answer.problem = !outcome.in_time ? "qeltra took longer than " +
                                                std::to_string(settings.time_limit.count()) + " s"
                         : !found && outcome.exited_zero ? "qeltra left no reply file"
                                                         : describe(outcome);
    }
    return answer;
}

}  // namespace qeltra::gateway
