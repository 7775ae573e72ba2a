// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fixed_clock.h"
#include "platform/memory_file_system.h"
#include "platform/recording_console.h"
#include "run/invocation.h"

namespace qeltra {
namespace {

// Checks how a session is loaded, started and saved by calling the store on an in-memory file
// system and comparing the exact bytes left in it. Each test puts 7.ASK in place, or leaves it
// out, then looks at the returned status and record or at the file. Both the key 7 and the caller
// U come from the invocation parsed before each test, so a file with another key or caller counts
// as foreign.
class SessionStore : public ::testing::Test {
  protected:
    test::MemoryFileSystem files;
    test::RecordingConsole console;
    test::FixedClock clock;
    // Must stay declared after the three members it is built from, since members are initialised
    // in declaration order.
    qeltra::Run run{files, console, clock};

    void SetUp() override { ASSERT_TRUE(parse_invocation("@7 [U] *1", run.invocation)); }
};

struct LoadCase {
    const char* name;
    const char* content;
    Real line_number;
    SessionStatus status;
    bool file_kept;
    std::vector<std::string> words;  // when loaded
};

// The store only reads, deletes a foreign file and reports; it writes no reply.
TEST_F(SessionStore, LoadReportsWhatItFound) {
    const std::vector<std::string> none(4);
    // Mode D has two lines of two slots, so 2 is accepted and 2.5 is not. In "some words" the
    // lines after the header are "1", "" and "3", and the fourth slot is filled up with an empty
    // word.
    const LoadCase cases[] = {
        {"other key", "8\r\nU\r\nD\r\n1\r\n", 1, SessionStatus::foreign_session, false, {}},
        {"other caller", "7\r\nV\r\nD\r\n", 1, SessionStatus::foreign_session, false, {}},
        {"caller case differs", "7\r\nu\r\nD\r\n", 1, SessionStatus::foreign_session, false, {}},
        {"unknown mode", "7\r\nU\r\nX\r\n", 0, SessionStatus::foreign_session, false, {}},
        {"past the last line", "7\r\nU\r\nD\r\n1\r\n", 2.5F, SessionStatus::out_of_range, true, {}},
        {"header only", "7\r\nU\r\nD\r\n", 2, SessionStatus::loaded, true, none},
        {"some words",
         "7\r\nU\r\nD\r\n1\r\n\r\n3",
         0,
         SessionStatus::loaded,
         true,
         {"1", "", "3", ""}},
        {"lines past the slots",
         "7\r\nU\r\nD\r\n1\r\n2\r\n3\r\n4\r\n5\r\n",
         1,
         SessionStatus::loaded,
         true,
         {"1", "2", "3", "4"}},
    };
    for (const auto& c : cases) {
        // Replaces the whole map, so a file deleted by one case is back for the next.
        files.files = {{"7.ASK", c.content}};
        const LoadedSession loaded = load_session(run, c.line_number);
        EXPECT_EQ(loaded.status, c.status) << c.name;
        EXPECT_EQ(files.files.count("7.ASK"), c.file_kept ? 1U : 0U) << c.name;
        EXPECT_EQ(files.files.count("7.OUT"), 0U) << c.name;
        if (c.status == SessionStatus::loaded) {
            EXPECT_EQ(loaded.record.mode, DECIMAL_MODE) << c.name;
            EXPECT_EQ(loaded.record.words, c.words) << c.name;
        }
    }
    files.files.clear();
    EXPECT_EQ(load_session(run, 1).status, SessionStatus::no_session);
}

TEST_F(SessionStore, HeaderCutShortIsReadPastItsEnd) {
    for (const char* content : {"7\r\n", "7\r\nU\r\n"}) {
        files.files = {{"7.ASK", content}};
        try {
            (void)load_session(run, 1);
            // Reached only if the load returns; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no failure for " << content;
        } catch (const RunError& error) {
            EXPECT_EQ(error.code(), INPUT_PAST_END);
        }
    }
}

TEST_F(SessionStore, StartWritesTheHeaderAndSaveEverySlotWithoutTrailingBlanks) {
    // Another caller's session in another mode, with a word stored, shows that starting replaces
    // the file instead of adding to it.
    files.files["7.ASK"] = "7\r\nV\r\nM\r\n1\r\n";
    start_session(run, DECIMAL_MODE);
    EXPECT_EQ(files.files.at("7.ASK"), "7\r\nU\r\nD\r\n");
    EXPECT_EQ(files.files.count("7.OUT"), 0U);

    SessionRecord record{"7", "U", DMS_MODE, std::vector<std::string>(16)};
    record.words[0] = "40  ";
    // Only trailing blanks are cut: " W " is stored as " W".
    record.words[15] = " W ";
    save_session(run, record);
    // Slots 2 to 15 give 14 bare line ends, which keep the word of slot 16 on its own line.
    std::string empty_slots;
    for (int slot = 2; slot <= 15; ++slot) {
        empty_slots += "\r\n";
    }
    EXPECT_EQ(files.files.at("7.ASK"), "7\r\nU\r\nM\r\n40\r\n" + empty_slots + " W\r\n");
}

}  // namespace
}  // namespace qeltra
