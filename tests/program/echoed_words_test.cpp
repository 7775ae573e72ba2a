// SPDX-License-Identifier: GPL-3.0-or-later
// What a reply repeats of the user's words: each refusal shows a word in plain ASCII, at most
// its first 20 characters then "...", and counts its characters as the user typed them; and in
// a compact reply no line is over 79 columns, whatever the words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "program/in_memory_runs.h"
#include "reply/trailer_text.h"
#include "text/characters.h"

namespace qeltra {
namespace {

using test::DX_LINES;
using test::GRID_LINE;
using test::TRAILER_HEAD;
using test::TRAILER_TAIL;

// Every setting that adds a refusal, with a home locator.
const std::string SETTINGS =
    "precise-bearings = yes\r\nentry-checks = yes\r\ngrid-verbs = yes\r\ndx-verbs = yes\r\n"
    "home = JO65FR\r\n";
const std::string COMPACT = "compact-replies = yes\r\n";
const std::string TRAILER = TRAILER_HEAD + GRID_LINE + DX_LINES + TRAILER_TAIL;
const std::string COMPACT_TRAILER = "Enter BR for the menu\r\n";

const std::string A_UMLAUT = "\xC3\x84";
const std::string EN_DASH = "\xE2\x80\x93";
const std::string EURO = "\xE2\x82\xAC";
const std::string DEGREE = "\xC2\xB0";
const std::string ANTENNA = "\xF0\x9F\x93\xA1";

std::string times(std::string_view text, std::size_t count) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

std::vector<std::string> lines_of(const std::string& reply) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < reply.size();) {
        const std::size_t end = reply.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << reply;
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(reply.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

class EchoedWords : public ::testing::Test {
  protected:
    test::InMemoryRuns runs;

    std::string reply(const std::string& request, const std::string& settings) {
        return runs.reply_afresh(request, settings);
    }
};

struct Refusal {
    std::string request;
    std::string line;
};

TEST_F(EchoedWords, ARefusalShowsTheWordPlainCutAndCountedInCharacters) {
    const Refusal cases[] = {
        // Ä is the 3rd character, one '?', whatever its bytes.
        {"P K1" + A_UMLAUT + "BC",
         "Sorry, K1?BC has ? at character 3; a call sign has A to Z, 0 to 9 or / there"},
        {"P " + std::string(300, 'W'),
         "Sorry, WWWWWWWWWWWWWWWWWWWW... has 300 characters; a call sign has 1 to 16"},
        // Nine letters are no call sign for a letter outside ASCII, not for their 18 bytes.
        {"P " + times(A_UMLAUT, 9),
         "Sorry, ????????? has ? at character 1; a call sign has A to Z, 0 to 9 there"},
        {"P K1ABC JO65" + times(A_UMLAUT, 2),
         "Sorry, JO65?? has ? at character 5; a locator has A to X there"},
        {"S " + times("JO65FR", 10) + "J",
         "Sorry, JO65FRJO65FRJO65FRJO... has 61 characters; a locator has 2, 4, 6, 8 or 10"},
        {"S JO65FR12A" + A_UMLAUT,
         "Sorry, JO65FR12A? has ? at character 10; a locator has A to X there"},
        {"S JO65 2026" + EN_DASH + "06-21",
         "Sorry, 2026?06-21 is no date: type YYYY-MM-DD, 1900 to 2100"},
        {"S JO65 2026-06-21-2026-06-21",
         "Sorry, 2026-06-21-2026-06-2... is no date: type YYYY-MM-DD, 1900 to 2100"},
        {"G JO65 \xFF\xFE", "Sorry, ?? has ? at character 1; a locator has A to R there"},
        {"G " + times(A_UMLAUT, 11) + " JO65",
         "Sorry, ??????????? has 11 characters; a locator has 2, 4, 6, 8 or 10"},
        {"C JO6" + EURO + "FR", "Sorry, JO6?FR has ? at character 4; a locator has 0 to 9 there"},
        {"L 42 21" + DEGREE + "5 71 3.7",
         "Sorry, LatMin 21?5 is no plain number: type digits, a point, a minus sign only"},
        {"L 42 0,1234567890123456789012345 71 3",
         "Sorry, LatMin 0,123456789012345678... is no plain number: type 0.123456789012345678... "
         "instead"},
    };
    for (const Refusal& c : cases) {
        EXPECT_EQ(reply(c.request, SETTINGS), c.line + "\r\n" + TRAILER) << c.request;
    }
}

// A compact reply puts a refusal over 79 columns on two lines, what is wrong and what is allowed.
TEST_F(EchoedWords, ACompactReplyFoldsARefusalOverSeventyNineColumns) {
    const Refusal cases[] = {
        {"G ABCDEFGHIJKLMNOPQRSTUVWXYZ JO65",
         "Sorry, ABCDEFGHIJKLMNOPQRST... has 26 characters;\r\n"
         "a locator has 2, 4, 6, 8 or 10"},
        {"L 42 ABCDEFGH 71 3",
         "Sorry, LatMin ABCDEFGH is no plain number:\r\n"
         "type digits, a point, a minus sign only"},
        {"P K1ABCDEFGHIJ-LM",
         "Sorry, K1ABCDEFGHIJ-LM has - at character 13;\r\n"
         "a call sign has A to Z, 0 to 9 or / there"},
        // Within 79 columns, one line.
        {"L 42 21.5' 71 3.7",
         "Sorry, LatMin 21.5' is no plain number: type digits, a point, a minus sign only"},
    };
    for (const Refusal& c : cases) {
        EXPECT_EQ(reply(c.request, SETTINGS + COMPACT), c.line + "\r\n" + COMPACT_TRAILER)
            << c.request;
        // Without compact replies, the same words on one line.
        std::string one_line = c.line;
        if (const std::size_t fold = one_line.find("\r\n"); fold != std::string::npos) {
            one_line.replace(fold, 2, " ");
        }
        EXPECT_EQ(reply(c.request, SETTINGS), one_line + "\r\n" + TRAILER) << c.request;
    }
}

// Words no verb takes. Long ones, each with no run of 21 characters that a reply has.
const std::string LONG_WORD =
    times("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 11) + "ABCDEFGHIJKLMN";         // 300 letters
const std::string LONG_DATE = "2" + LONG_WORD;                          // BR S reads it as a date
const std::string LONG_DECIMAL_COMMA = "1," + times("0123456789", 30);  // BR L's suggestion
const std::string LONG_WORDS[] = {LONG_WORD, LONG_DATE, LONG_DECIMAL_COMMA};
// Those, letters outside ASCII, bytes that are no UTF-8 (bytes that start no character, a
// sequence cut short) and DEL.
const std::string ODD_WORDS[] = {
    LONG_WORD,           LONG_DATE,           LONG_DECIMAL_COMMA,         "K1" + A_UMLAUT + "BC",
    times(A_UMLAUT, 40), "JO6" + EURO + "FR", "2026" + EN_DASH + "06-21", "\xFF\xC3Z1\xE2\x82",
    "JO\x7F\x7F",        ANTENNA + LONG_WORD};

// The requests of one word in each of a verb's places, then a session that shows it.
std::vector<std::string> requests_with(const std::string& w) {
    return {
        "C " + w, "L " + w + " 0 0 0", "L 0 " + w + " 0 0", "L 0 0 " + w + " 0", "L 0 0 0 " + w,
        "G " + w, "G " + w + " JO65", "G JO65 " + w, "S " + w, "S " + w + " JO65", "S JO65 " + w,
        "S " + w + " 2026-06-21", "P " + w, "P " + w + " JO65", "P K1ABC " + w, w, "Y " + w,
        "Q " + w, "I " + w, "H " + w, "D", "1 " + w + " " + w, "1 40 -74", "2 51 0",
        // A line number with a fraction is not checked: the words go into slots 2 and 3.
        "1.6 " + w + " " + w, "Y", "M", "1 " + w + " 0 0 N", "1.5 " + w + " " + w + " " + w, "Y"};
}

// Every byte printable ASCII, every line within 79 columns.
void expect_plain_short_lines(const std::string& reply, const std::string& request) {
    for (const std::string& line : lines_of(reply)) {
        EXPECT_LE(line.size(), 79U) << request << ": " << line;
        EXPECT_TRUE(std::ranges::all_of(line, is_printable)) << request << ": " << line;
    }
}

// No more than 20 characters of a long word in a row.
void expect_no_long_echo(const std::string& reply, const std::string& request) {
    for (const std::string& word : LONG_WORDS) {
        for (std::size_t i = 0; i + 21 <= word.size(); ++i) {
            ASSERT_EQ(reply.find(word.substr(i, 21)), std::string::npos) << request << "\n"
                                                                         << reply;
        }
    }
}

// The sysop's country file named in a refusal is the sysop's word, as long as the sysop made
// it: a compact reply folds that line too, the same characters but the blanks it breaks at as
// the one line of the established layout.
TEST_F(EchoedWords, ACompactReplyFoldsTheNameOfALongCountryFile) {
    const std::string path = "/srv/bbs/" + times("a-very-long-folder-name/", 3) + "cty.dat";
    const std::string settings = SETTINGS + "country-file = " + path + "\r\n";
    const std::string one_line = reply("P K1ABC JO65", settings);
    ASSERT_EQ(one_line.substr(one_line.size() - TRAILER.size()), TRAILER);
    const std::vector<std::string> refusal =
        lines_of(one_line.substr(0, one_line.size() - TRAILER.size()));
    ASSERT_EQ(refusal.size(), 1U);
    EXPECT_GT(refusal[0].size(), 79U);
    const std::string compact = reply("P K1ABC JO65", settings + COMPACT);
    ASSERT_EQ(compact.substr(compact.size() - COMPACT_TRAILER.size()), COMPACT_TRAILER);
    const std::vector<std::string> folded =
        lines_of(compact.substr(0, compact.size() - COMPACT_TRAILER.size()));
    const auto without_blanks = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    std::string joined;
    for (const std::string& line : folded) {
        EXPECT_LE(line.size(), 79U) << line;
        joined += line;
    }
    EXPECT_GT(folded.size(), 1U);
    EXPECT_EQ(without_blanks(joined), without_blanks(refusal[0]));
}

// In a compact reply every line; in one of the established layout, every one but the full
// worksheet's.
TEST_F(EchoedWords, NoLineOfACompactReplyIsOverSeventyNineColumnsWhateverTheWords) {
    for (const std::string& word : ODD_WORDS) {
        // Each setting of compact replies in a directory of its own, the session kept.
        test::InMemoryRuns compact;
        test::InMemoryRuns established;
        compact.set_settings(SETTINGS + COMPACT);
        established.set_settings(SETTINGS);
        for (const std::string& request : requests_with(word)) {
            const std::string compact_reply = compact.reply(request);
            const std::string established_reply = established.reply(request);
            expect_plain_short_lines(compact_reply, request);
            // A worksheet shows a word cut to its column, of 8 or 25 characters; the full one
            // keeps its columns of bytes as they are.
            if (established_reply.find(" Location's ") != std::string::npos) {
                continue;
            }
            expect_no_long_echo(compact_reply, request);
            expect_no_long_echo(established_reply, request);
            for (const std::string& line : lines_of(established_reply)) {
                EXPECT_TRUE(std::ranges::all_of(line, is_printable)) << request << ": " << line;
            }
        }
    }
}

}  // namespace
}  // namespace qeltra
