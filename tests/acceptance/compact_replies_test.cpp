// SPDX-License-Identifier: GPL-3.0-or-later
// Compact replies against the established ones, request by request: no line ends in a blank,
// none is longer than 79 characters, and the words and numbers are the same but for the
// trailer, which becomes one line, and the worksheet's lines not yet entered, which are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "scenario.h"

namespace qeltra::test {
namespace {

constexpr std::string_view COMPACT_TRAILER = "Enter BR for the menu";
constexpr std::string_view TRAILER_RULE = "------------------------------------------";

// The requests in order, so that the session ones find their session: every reply a user
// meets, and the refusals.
const char* const REQUESTS[] = {"*M",
                                "*1 40 30 0 N",
                                "*3 51 30 0 N",
                                "*2 74 0 0 W",
                                "*4 0 7 0 W",
                                "*1 41 0 0 N",  // a line entered again, on a full worksheet
                                "*Y",
                                "*Y",  // the answer, then the menu without a session
                                "*D",
                                "*2 51.5 -0.12",  // the second line first: the first is left out
                                "*1 40.5 -74",
                                "*Y",
                                "*M",
                                "*1.5 40 30",  // a line number with a fraction
                                "*9 1 2 3 4",  // out of range
                                "*Q",
                                "*L 42 21.5 71 3.7",
                                "*L -31 10.1 0 -10.1",
                                "*L 95 0 0 0",
                                "*L 42",
                                "*C FN42LI",
                                "*C IO91",
                                "*C JO65FR12AB",
                                "*C JO65ZZ",
                                "*C",
                                "*G JO55WW JO65FR",
                                "*G AA JR",
                                "*G FN42 FN42",
                                "*G JO5 JO65",
                                "*G",
                                "*S JO65FR12AB FN42LI 2026-06-21",
                                "*S KP33 KQ30 2026-06-21",
                                "*S JQ78 2026-12-21",
                                "*S JO65 2026-02-30",
                                "*I",
                                "*H",
                                "*",
                                "*X"};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : crlf_lines(text)) {
        lines.push_back(line);
    }
    return lines;
}

bool is_blank(const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos;
}

// The words of a reply, one blank between them, without what compact replies drop: the
// trailer, and a worksheet heading whose words line is still empty.
std::string words_of(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == TRAILER_RULE || lines[i] == COMPACT_TRAILER) {
            break;
        }
        const bool heading = lines[i].find(" Location's ") != std::string::npos &&
                             lines[i].size() > 2 && lines[i][1] == '.';
        if (heading && i + 1 < lines.size() && is_blank(lines[i + 1])) {
            continue;
        }
        kept.push_back(lines[i]);
    }
    std::ostringstream words;
    for (const std::string& line : kept) {
        std::istringstream in(line);
        for (std::string word; in >> word;) {
            words << word << ' ';
        }
    }
    return words.str();
}

TEST(CompactReplies, ShortLinesNoTrailingBlanksTheSameWords) {
    WorkingDirectory established;
    WorkingDirectory compact;
    write_file(established.path() / "QELTRA.CFG",
               "grid-verbs = yes\r\ndx-verbs = yes\r\nhome = JO65FR\r\n");
    write_file(compact.path() / "QELTRA.CFG",
               "grid-verbs = yes\r\ndx-verbs = yes\r\nhome = JO65FR\r\ncompact-replies = yes\r\n");
    write_file(established.path() / "QELTRA.REP", "Help line   \r\n\r\nLast line\r\n");
    std::filesystem::copy_file(established.path() / "QELTRA.REP", compact.path() / "QELTRA.REP");
    for (const char* request : REQUESTS) {
        const std::vector<std::string> arguments = {"@7", "[USER1]", request};
        ASSERT_EQ(run_program(QELTRA_PROGRAM, arguments, established.path()).exit_status, 0)
            << request;
        ASSERT_EQ(run_program(QELTRA_PROGRAM, arguments, compact.path()).exit_status, 0) << request;
        const auto before = lines_of(read_file(established.path() / "7.OUT"));
        const auto after = lines_of(read_file(compact.path() / "7.OUT"));
        for (const std::string& line : after) {
            EXPECT_TRUE(line.empty() || line.back() != ' ') << request << ": \"" << line << '"';
            EXPECT_LE(line.size(), 79U) << request << ": " << line;
        }
        EXPECT_EQ(words_of(after), words_of(before)) << request;
        // An answer that had the trailer ends with the one line instead.
        const bool had_trailer =
            std::find(before.begin(), before.end(), TRAILER_RULE) != before.end();
        EXPECT_EQ(!after.empty() && after.back() == COMPACT_TRAILER, had_trailer) << request;
        EXPECT_LE(after.size(), before.size()) << request;
    }
}

}  // namespace
}  // namespace qeltra::test
