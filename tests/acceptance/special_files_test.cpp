// SPDX-License-Identifier: GPL-3.0-or-later
// A FIFO or a device under the name of a file a run reads or appends to never holds the run:
// the settings file and the help file are then no such file, and the session file and the error
// log fail as they do when a directory has their name. A run still going after
// RUN_TIME_LIMIT_SECONDS is ended by run_program, and its exit status fails the case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "scenario.h"

namespace qeltra::test {
namespace {

namespace fs = std::filesystem;

enum class Kind {
    none,       // no file of the name
    directory,  // a directory
    fifo,       // a FIFO no process has open
    device,     // a link to /dev/zero, which never comes to an end
};

void make(const fs::path& file, Kind kind) {
    switch (kind) {
        case Kind::none:
            break;
        case Kind::directory:
            fs::create_directory(file);
            break;
        case Kind::fifo:
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
            break;
        case Kind::device:
            fs::create_symlink("/dev/zero", file);
            break;
    }
}

struct Outcome {
    ProgramResult result;
    std::map<std::string, std::string> files;  // the regular files left, by name
};

// One run with `name` made as `kind`, and `given` as regular files beside it.
Outcome run_with(const std::string& name, Kind kind,
                 const std::map<std::string, std::string>& given,
                 const std::vector<std::string>& arguments) {
    WorkingDirectory work;
    for (const auto& [file, content] : given) {
        write_file(work.path() / file, content);
    }
    make(work.path() / name, kind);
    Outcome outcome{run_program(QELTRA_PROGRAM, arguments, work.path()), {}};
    for (const auto& entry : fs::directory_iterator(work.path())) {
        if (entry.is_regular_file()) {
            outcome.files[entry.path().filename().string()] = read_file(entry.path());
        }
    }
    return outcome;
}

struct Case {
    const char* what;
    std::string name;  // the file made a FIFO or a device
    std::map<std::string, std::string> given;
    std::vector<std::string> arguments;
    Kind same_as;  // the established answer it gets: that of no file, or of a directory
};

TEST(SpecialFiles, NeverHoldARunAndAnswerAsNoFileOrAsADirectory) {
    const Case cases[] = {
        {"settings file", "QELTRA.CFG", {}, {"@7 [U] *G JO65 JO55"}, Kind::none},
        {"help file", "QELTRA.REP", {}, {"@7 [U] *H"}, Kind::none},
        {"session file, a line entry", "7.ASK", {}, {"@7 [U] *1 40 30 0 N"}, Kind::directory},
        {"session file, BR Y", "7.ASK", {}, {"@7 [U] *Y"}, Kind::directory},
        {"error log of a failing run",
         "ERROR.LOG",
         {{"7.ASK", "7\r\nU\r\n"}},
         {"@7 [U] *1 40 30 0 N"},
         Kind::directory},
    };
    for (const Case& c : cases) {
        const Outcome expected = run_with(c.name, c.same_as, c.given, c.arguments);
        for (const Kind kind : {Kind::fifo, Kind::device}) {
            SCOPED_TRACE(std::string(c.what) + (kind == Kind::fifo ? ", a FIFO" : ", a device"));
            const Outcome got = run_with(c.name, kind, c.given, c.arguments);
            EXPECT_EQ(got.result.exit_status, expected.result.exit_status);
            EXPECT_EQ(got.result.standard_error, expected.result.standard_error);
            EXPECT_EQ(got.files, expected.files);
        }
    }
}

}  // namespace
}  // namespace qeltra::test
