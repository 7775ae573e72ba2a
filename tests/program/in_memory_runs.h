// SPDX-License-Identifier: GPL-3.0-or-later
// Whole requests in memory, through the same steps as the program (run_request), on the
// in-memory file system of the unit tests: for tests of many requests, where starting a process
// for each would dominate, and for tests that set up or look at the files between runs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/fixed_clock.h"
#include "platform/memory_file_system.h"
#include "platform/recording_console.h"
#include "program/request.h"
#include "run/run.h"
#include "run/settings_file.h"

namespace qeltra::test {

class InMemoryRuns {
  public:
    explicit InMemoryRuns(std::string caller = "N0CALL") : caller_(std::move(caller)) {}

    // The files every run sees, kept from one run to the next.
    MemoryFileSystem files;
    RecordingConsole console;
    FixedClock clock;

    // The settings file of the next runs; none when `text` is empty.
    void set_settings(const std::string& text) {
        if (text.empty()) {
            files.files.erase(std::string(SETTINGS_FILE_NAME));
        } else {
            files.files[std::string(SETTINGS_FILE_NAME)] = text;
        }
    }

    // The exit status of one run of this command text.
    int run(const std::string& command_text) {
        Run one_run(files, console, clock);
        return run_request(one_run, command_text);
    }

    // The reply to one request of key 7, what the user typed after "BR"; the request must answer.
    std::string reply(const std::string& request) {
        files.files.erase("7.OUT");
        EXPECT_EQ(run("@7 [" + caller_ + "] *" + request), 0) << request;
        return files.files["7.OUT"];
    }

    // The reply to one request in a directory holding nothing but the settings file `settings`
    // (none when empty).
    std::string reply_afresh(const std::string& request, const std::string& settings) {
        files.files.clear();
        set_settings(settings);
        return reply(request);
    }

  private:
    std::string caller_;
};

}  // namespace qeltra::test
