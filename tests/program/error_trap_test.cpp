// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/error_trap.h"

#include <gtest/gtest.h>

#include "platform/fixed_clock.h"
#include "platform/memory_file_system.h"
#include "platform/recording_console.h"
#include "program/request.h"

namespace qeltra {
namespace {

using test::FileOp;

// The row of hyphens that ends a log entry, whether or not the entry names a file.
const std::string HYPHENS(66, '-');

TEST(ErrorMessages, NameTheFailureOrAreEmpty) {
    EXPECT_EQ(error_message(53), "File NOT found");
    EXPECT_EQ(error_message(35), "Subprogram NOT defined");
    EXPECT_EQ(error_message(38), "Array NOT defined");
    EXPECT_EQ(error_message(1), "NEXT without FOR");
    EXPECT_EQ(error_message(88), "Database needs repair");
    EXPECT_EQ(error_message(69), "Communication-buffer overflow");
    // Zero, negative codes and both ends of std::int16_t are in the list: a code without a message
    // gives an empty text, so a caller need not check the range first.
    const std::int16_t unused_codes[] = {0, -1, 20, 23, 28, 60, 65, 66, 77, 79, 89, 32767, -32768};
    for (const std::int16_t code : unused_codes) {
        EXPECT_EQ(error_message(code), "") << code;
    }
}

TEST(ErrorLogEntry, IsLaidOutLineByLine) {
    // The number carries its sign in front, a blank for 53 and a minus for -3, hence "# 53" but
    // "#-3". With an empty file name the "Last file opened" line is left out whole.
    EXPECT_EQ(error_log_entry(53, ""),
              "*** Qeltra *** Execution error # 53\r\n\r\n\r\n" + HYPHENS + "\r\n");
    EXPECT_EQ(error_log_entry(75, "LO.OUT"),
              "*** Qeltra *** Execution error # 75\r\n\r\n\r\nLast file opened LO.OUT\r\n" +
                  HYPHENS + "\r\n");
    EXPECT_EQ(error_log_entry(-3, ""),
              "*** Qeltra *** Execution error #-3\r\n\r\n\r\n" + HYPHENS + "\r\n");
}

// Runs within one test share the files, the console's record and the armed faults, while
// googletest builds a new fixture for the next test. A test that runs more than once must
// therefore reset what it compares.
class TrapTest : public ::testing::Test {
  protected:
    test::MemoryFileSystem files;
    test::RecordingConsole console;
    test::FixedClock clock;

    int run(const std::string& command) {
        // The qualified name is needed: ::testing::Test has a member function Run, which an
        // unqualified Run would find first. Each call builds a new Run, so only what lies in the
        // files, console and clock carries over to the next one.
        qeltra::Run whole_run(files, console, clock);
        return run_request(whole_run, command);
    }
};

TEST_F(TrapTest, NormalRunPutsTheCursorBackWithTheRowRule) {
    // The column comes back as it was, but row 24 becomes 25; row 3, further down, stays 3.
    console.position = CursorPosition{24, 5};
    EXPECT_EQ(run("@7 [U] *I"), 0);
    EXPECT_EQ(console.actions, std::vector<std::string>{"move 25,5"});
    // Actions pile up over runs, and the comparison below is with the whole list.
    console.actions.clear();
    console.position = CursorPosition{3, 40};
    EXPECT_EQ(run("@7 [U] *I"), 0);
    EXPECT_EQ(console.actions, std::vector<std::string>{"move 3,40"});
}

TEST_F(TrapTest, FailureGoesToTheConsoleAndTheLog) {
    console.position = CursorPosition{24, 1};
    EXPECT_EQ(run("@7 [U] *L 0 0 0 40000%"), 1);
    // The last move goes back to where the cursor stood before the run, 24,1 by the row rule, and
    // not to where the message was put.
    const std::vector<std::string> expected = {
        "clear", "move 12,12", "line Execution Error # 13  Type mismatch", "bell", "move 25,1"};
    EXPECT_EQ(console.actions, expected);
    EXPECT_EQ(files.files.at("ERROR.LOG"), error_log_entry(13, ""));
    EXPECT_EQ(files.files.count("7.OUT"), 0U);  // it failed before the reply was created
}

TEST_F(TrapTest, CodeWithoutMessageEndsTheLineAfterTheBlanks) {
    files.inject_fault(FileOp::create, "7.OUT", 20);
    EXPECT_EQ(run("@7 [U] *I"), 1);
    // Actions 0 and 1 are the clear and the move, so the message line is at index 2.
    EXPECT_EQ(console.actions.at(2), "line Execution Error # 20  ");
}

struct FaultCase {
    const char* command;
    FileOp op;
    const char* name;
    // Injected as the failure's code, and expected unchanged in the log entry.
    std::int16_t code;
    // The name the log entry must give; empty when the entry has no such line.
    const char* last_file_opened;
    const char* reply;  // what the reply file holds afterwards; nullptr: there is none
};

// One injected fault for every kind of file operation the program does, in the requests that
// do it; the reply keeps what was written before the failure.
TEST_F(TrapTest, EveryFileOperationFailsIntoTheTrap) {
    // The replies show the order of the steps. The old 7.OUT goes first: when its removal fails,
    // "old" is still there. The session file is dealt with next, so a failure on 7.ASK or
    // 7.ASK.tmp leaves no reply at all. H opens QELTRA.REP before it creates the reply: a failed
    // open leaves none, a failed read leaves an empty one, and by then 7.OUT is the last file
    // opened.
    const FaultCase cases[] = {
        {"@7 [U] *I", FileOp::remove, "7.OUT", 70, "", "old\r\n"},
        {"@7 [U] *I", FileOp::create, "7.OUT", 61, "", nullptr},
        {"@7 [U] *I", FileOp::write, "7.OUT", 61, "", ""},
        {"@7 [U] *H", FileOp::open_read, "QELTRA.REP", 70, "QELTRA.REP", nullptr},
        {"@7 [U] *H", FileOp::read_line, "QELTRA.REP", 57, "7.OUT", ""},
        {"@7 [U] *H", FileOp::write, "7.OUT", 61, "7.OUT", ""},
        {"@7 [U] *Q", FileOp::remove, "7.ASK", 70, "", nullptr},
        {"@7 [U] *M", FileOp::create_temporary, "7.ASK.tmp", 61, "", nullptr},
        {"@7 [U] *M", FileOp::write, "7.ASK.tmp", 61, "", nullptr},
        {"@7 [U] *M", FileOp::close, "7.ASK.tmp", 57, "", nullptr},
        {"@7 [U] *M", FileOp::rename, "7.ASK", 75, "", nullptr},
        {"@7 [U] *1 1 2 3 N", FileOp::open_read, "7.ASK", 57, "", nullptr},
        {"@7 [U] *1 1 2 3 N", FileOp::read_line, "7.ASK", 57, "", nullptr},
        {"@7 [U] *1 1 2 3 N", FileOp::write, "7.ASK.tmp", 61, "", nullptr},
        {"@7 [U] *Y", FileOp::remove, "7.ASK", 70, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " failing on " + c.name);
        // Replacing the whole map also drops the ERROR.LOG of the case before; the log is appended
        // to, and the check below expects a single entry.
        files.files = {
            {"7.OUT", "old\r\n"}, {"7.ASK", "7\r\nU\r\nM\r\n"}, {"QELTRA.REP", "help\r\n"}};
        files.clear_faults();
        files.inject_fault(c.op, c.name, c.code);
        EXPECT_EQ(run(c.command), 1);
        EXPECT_EQ(files.files.at("ERROR.LOG"), error_log_entry(c.code, c.last_file_opened));
        if (c.reply == nullptr) {
            EXPECT_EQ(files.files.count("7.OUT"), 0U);
        } else {
            EXPECT_EQ(files.files["7.OUT"], c.reply);
        }
    }
}

// A rewrite of the session file that fails part-way leaves the previous file whole and no
// temporary file behind.
TEST_F(TrapTest, SessionFileSurvivesAFailedRewrite) {
    const std::string session = "7\r\nU\r\nD\r\n1\r\n2\r\n\r\n\r\n";
    // The steps of a rewrite in order: write the temporary file, close it, rename it over the old
    // one. A rename fault goes by the new name, 7.ASK, not by the temporary one.
    const std::pair<FileOp, const char*> faults[] = {
        {FileOp::write, "7.ASK.tmp"}, {FileOp::close, "7.ASK.tmp"}, {FileOp::rename, "7.ASK"}};
    for (const char* command : {"@7 [U] *M", "@7 [U] *2 3 4"}) {
        for (const auto& [op, name] : faults) {
            SCOPED_TRACE(std::string(command) + " failing on " + name);
            files.files = {{"7.ASK", session}};
            files.clear_faults();
            files.inject_fault(op, name, 61);
            EXPECT_EQ(run(command), 1);
            EXPECT_EQ(files.files.at("7.ASK"), session);
            EXPECT_EQ(files.files.count("7.ASK.tmp"), 0U);
        }
    }
}

TEST_F(TrapTest, FailureClosingTheReplyKeepsWhatWasWritten) {
    files.inject_fault(FileOp::close, "7.OUT", 57);
    EXPECT_EQ(run("@7 [U] *M"), 1);
    EXPECT_EQ(files.files.at("ERROR.LOG"), error_log_entry(57, ""));
    // rfind with position 0 matches only at the start, so this asks whether the reply begins with
    // the prompt.
    EXPECT_EQ(files.files.at("7.OUT").rfind("Enter the first Location's Latitude", 0), 0U);
    // The session was saved before the reply was closed, so it has moved on to M although the run
    // fails.
    EXPECT_EQ(files.files.at("7.ASK"), "7\r\nU\r\nM\r\n");
}

TEST_F(TrapTest, FailingTrapStartsOverOnceAndThenEnds) {
    console.position = CursorPosition{5, 6};
    files.inject_fault(FileOp::create, "7.OUT", 61);
    // This fault meets both attempts at the log; had the second got through, ERROR.LOG would hold
    // an entry for 70.
    files.inject_fault(FileOp::append, "ERROR.LOG", 70);
    EXPECT_EQ(run("@7 [U] *I"), 1);
    // Two rounds of four actions, the second with the code of the failed append, then a single
    // move back at the very end.
    const std::vector<std::string> expected = {
        "clear",   "move 12,12", "line Execution Error # 61  Disk full",         "bell",
        "clear",   "move 12,12", "line Execution Error # 70  Permission denied", "bell",
        "move 5,6"};
    EXPECT_EQ(console.actions, expected);
    EXPECT_EQ(files.files.count("ERROR.LOG"), 0U);  // opened by neither attempt
}

TEST_F(TrapTest, FailureWritingTheLogStartsTheTrapOverWithThatFailure) {
    files.inject_fault(FileOp::remove, "7.OUT", 70);
    files.inject_fault(FileOp::write, "ERROR.LOG", 61);
    files.files["7.OUT"] = "old\r\n";
    EXPECT_EQ(run("@7 [U] *I"), 1);
    EXPECT_EQ(console.actions.at(2), "line Execution Error # 70  Permission denied");
    // A round is four actions, so the second round's message is at 4 + 2 = 6.
    EXPECT_EQ(console.actions.at(6), "line Execution Error # 61  Disk full");
}

// ERROR.LOG below its bound takes the entry as it is; a full one is kept as ERROR.LOG.1 and begun
// afresh; one that cannot be kept fails into the trap, which ends without an entry.
TEST_F(TrapTest, AFullLogIsKeptAsThePreviousOne) {
    // The size is judged before the entry is added: one byte below the bound still takes a whole
    // entry and ends up over it, while a log of exactly the bound counts as full.
    const std::string below(ERROR_LOG_BOUND - 1, 'x');
    const std::string full(ERROR_LOG_BOUND, 'y');
    const std::string entry = error_log_entry(13, "");
    files.files = {{"ERROR.LOG", below}, {"ERROR.LOG.1", "older"}};
    EXPECT_EQ(run("@7 [U] *L 0 0 0 40000%"), 1);
    EXPECT_EQ(files.files.at("ERROR.LOG"), below + entry);
    EXPECT_EQ(files.files.at("ERROR.LOG.1"), "older");

    files.files = {{"ERROR.LOG", full}, {"ERROR.LOG.1", "older"}};
    EXPECT_EQ(run("@7 [U] *L 0 0 0 40000%"), 1);
    EXPECT_EQ(files.files.at("ERROR.LOG"), entry);
    // The full log replaces the "older" one, so a single previous log is kept.
    EXPECT_EQ(files.files.at("ERROR.LOG.1"), full);

    files.files = {{"ERROR.LOG", full}};
    files.inject_fault(FileOp::rename, "ERROR.LOG.1", 70);
    // Without this, index 6 below would count from the first run of the test.
    console.actions.clear();
    EXPECT_EQ(run("@7 [U] *L 0 0 0 40000%"), 1);
    EXPECT_EQ(console.actions.at(6), "line Execution Error # 70  Permission denied");
    // The full log is neither cut nor added to when it cannot be renamed.
    EXPECT_EQ(files.files.at("ERROR.LOG"), full);
}

}  // namespace
}  // namespace qeltra
