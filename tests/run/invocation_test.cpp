// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/invocation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/memory_file_system.h"

namespace qeltra {
namespace {

// The invocation of a command text, nothing when it is no request.
std::optional<Invocation> parsed(std::string_view line) {
    // A line that is no request gives an empty optional, so whatever the scan left in the local
    // object is never looked at. A RunError is not caught here and reaches the test, which the
    // case on foreign directories relies on.
    Invocation invocation;
    if (!parse_invocation(line, invocation)) {
        return std::nullopt;
    }
    return invocation;
}

// The expected parts of one command text. Only the words that should be present are listed; each
// further position must read as an empty string.
struct ScanCase {
    const char* line;
    const char* key;
    const char* caller;
    const char* verb;
    std::vector<std::string> words;
};

// The scans run one after another, each from where the one before stopped. In "@7 [USER1 *Q" the
// caller scan finds no closing bracket and takes the rest, so the caller is "USER1 *Q" and nothing
// is left for the verb.
TEST(ParseInvocation, ScansKeyCallerVerbAndWords) {
    const ScanCase cases[] = {
        {"@7 [USER1] *l 40 30 -74 5", "7", "USER1", "L", {"40", "30", "-74", "5"}},
        {"@7 [USER1] *4   0  7 0 W", "7", "USER1", "4", {"0", "7", "0", "W"}},
        {"@7 [USER1] *", "7", "USER1", "", {}},
        {"@ [USER1] *Q", "LO", "USER1", "Q", {}},
        {"@7 *Q", "7", "", "", {}},                 // no brackets: the caller scan runs out
        {"@7 [USER1 *Q", "7", "USER1 *Q", "", {}},  // no "]"
        {"@7 USER1] *Q", "7", "", "Q", {}},         // no "["
        {"@7 [USER1]*Q 1", "7", "USER1", "Q", {"1"}},
        {"@7 [USER1] * Q", "7", "USER1", "", {"Q"}},  // blank after the asterisk
        {"@7 [USER1] *M 1 2 3 4 5 6 7 8 9 10 11",
         "7",
         "USER1",
         "M",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"[USER1] @7 *Q", "LO", "", "", {}},            // key not first
        {"@7[USER1] *Q", "7[USER1]", "", "", {}},       // no blank after the key
        {"@7@8 [US[ER] *Q*X", "78", "USER", "QX", {}},  // further @ [ * are dropped
        {"@7 [  two words  ] *c fn31pr", "7", "TWO WORDS", "C", {"FN31PR"}},
        {"@7 [U] *1 a\tb c\x01 d", "7", "U", "1", {"AB", "C", "D"}},  // control characters join
        {"@7 [] *Q", "7", "", "Q", {}},
        {"@7 [U] *\xe9X \xfc", "7", "U", "\xe9X", {"\xfc"}},  // 8-bit bytes kept as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto invocation = parsed(c.line);
        // Fatal on purpose: the lines below dereference the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(invocation.has_value());
        EXPECT_EQ(invocation->session_key, c.key);
        EXPECT_EQ(invocation->caller, c.caller);
        EXPECT_EQ(invocation->verb, c.verb);
        // Runs over every word position, not just the listed ones, so a surplus word shows up as a
        // failure. Positions count from 1, the expected vector from 0.
        for (std::size_t n = 1; n <= ARG_WORD_COUNT; ++n) {
            EXPECT_EQ(invocation->word(n), n <= c.words.size() ? c.words[n - 1] : "") << n;
        }
    }
}

// An empty key is replaced by "LO" before the names are built, hence "LO.OUT" and not ".OUT".
TEST(ParseInvocation, DerivesTheFileNamesFromTheKey) {
    const auto keyed = parsed("@7 [USER1] *Q");
    ASSERT_TRUE(keyed.has_value());
    EXPECT_EQ(keyed->session_file_name, "7.ASK");
    EXPECT_EQ(keyed->reply_file_name, "7.OUT");
    const auto unkeyed = parsed("@ [USER1] *Q");
    ASSERT_TRUE(unkeyed.has_value());
    EXPECT_EQ(unkeyed->reply_file_name, "LO.OUT");
}

TEST(ParseInvocation, NoAsteriskOrNoAtSignIsNoRequest) {
    EXPECT_FALSE(parsed("@7 [USER1] Q").has_value());
    EXPECT_FALSE(parsed("7 [USER1] *Q").has_value());
    EXPECT_FALSE(parsed("").has_value());
    // The tests come before any scan: a "*" anywhere counts.
    EXPECT_TRUE(parsed("[*] @7").has_value());
}

// A slash or backslash anywhere in the key, even at its end, is refused by an exception and not by
// the "no request" result.
TEST(ParseInvocation, RefusesAKeyThatNamesAnotherDirectory) {
    for (const char* line : {"@../X [U] *Q", "@/tmp/x [U] *Q", "@A\\B [U] *Q", "@x/ [U] *Q"}) {
        try {
            (void)parsed(line);
            // Reached only when nothing was thrown. It does not end the test, so the remaining
            // keys are still tried.
            ADD_FAILURE() << "accepted " << line;
        } catch (const RunError& error) {
            EXPECT_EQ(error.code(), BAD_FILE_NAME) << line;
        }
    }
    // Dots alone stay inside the working directory: the key ".." has the files "...ASK" and
    // "...OUT".
    const auto dots = parsed("@.. [U] *Q");
    ASSERT_TRUE(dots.has_value());
    EXPECT_EQ(dots->reply_file_name, "...OUT");
}

// The program name is skipped and the rest joined by one blank each. Blanks in front are dropped,
// while the two blanks inside "[A B]  *L" stay.
TEST(CommandText, JoinsArgumentsAndEndsAtTheFirstLineEnd) {
    const char* split[] = {"qeltra", "@7", "[USER1]", "*Q"};
    EXPECT_EQ(command_text_of(4, split), "@7 [USER1] *Q");
    const char* whole[] = {"qeltra", "   @7 [A B]  *L 1\r\nrest"};
    EXPECT_EQ(command_text_of(2, whole), "@7 [A B]  *L 1");
    const char* bare_lf[] = {"qeltra", "@7 [U] *Q", "x\ny"};
    EXPECT_EQ(command_text_of(3, bare_lf), "@7 [U] *Q x");
}

TEST(RemoveOldReply, DeletesOnlyTheReplyOfItsKey) {
    test::MemoryFileSystem files;
    files.files = {{"7.OUT", "old"}, {"8.OUT", "other"}, {"7.ASK", "session"}};
    const auto invocation = parsed("@7 [U] *Q");
    ASSERT_TRUE(invocation.has_value());
    remove_old_reply(*invocation, files);
    remove_old_reply(*invocation, files);  // none left: nothing to do
    EXPECT_EQ(files.files.count("7.OUT"), 0U);
    // With 7.OUT gone, the two entries left are the other key's reply and this key's own session
    // file.
    EXPECT_EQ(files.files.size(), 2U);
}

}  // namespace
}  // namespace qeltra
