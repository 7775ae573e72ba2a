// SPDX-License-Identifier: GPL-3.0-or-later
// The gateway's pieces that decide what a user's bytes mean and what the host gets back, the
// same on every system.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gateway/connection.h"
#include "gateway/options.h"
#include "gateway/qeltra_report.h"
#include "gateway/station_key.h"
#include "gateway/stats.h"
#include "gateway/system/host_facts.h"
#include "gateway/user_line.h"

namespace qeltra::gateway {
namespace {

TEST(StationKey, KeepsOneKeyPerStationAndRefusesWhatCouldNameAnotherFile) {
    struct Case {
        std::string call;
        std::optional<std::string> key;
    };
    const std::vector<Case> cases = {
        {"n0call", "N0CALL"},
        {"  G4ABC-15 \t", "G4ABC-15"},
        {"F6FBB-0", "F6FBB"},  // FBB's "no SSID"
        {"F6FBB-10", "F6FBB-10"},
        {"F6FBB-00", "F6FBB"},
        {"f6fbb-05", "F6FBB-5"},
        {"F6FBB-100", "F6FBB-100"},  // no SSID: a name as it is
        {"N0CALL-5-0", "N0CALL-5"},
        // Device names of Windows, refused on every system, in any case and with an SSID.
        {"CON", std::nullopt},
        {"prn", std::nullopt},
        {"Aux", std::nullopt},
        {"NUL-5", std::nullopt},
        {"COM1", std::nullopt},
        {"com9-15", std::nullopt},
        {"LPT0", std::nullopt},
        {"lpt1-0", std::nullopt},
        {"COM\xC2\xB9", std::nullopt},  // COM with a superscript one
        {"COM10", "COM10"},
        {"CONN", "CONN"},
        {"N0CON", "N0CON"},
        {"LPTX", "LPTX"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"N0CALL/P", std::nullopt},  // '/' would leave the directory, or merge with N0CALLP
        {"..", std::nullopt},
        {"../ERROR", std::nullopt},
        {"-N0CALL", std::nullopt},
        {"N0CALL-", std::nullopt},
        {"N0 CALL", std::nullopt},
        {std::string("N0\0CALL", 7), std::nullopt},
        {"N0CALL\xC3\x9F", std::nullopt},
        {std::string(300, 'A'), std::nullopt},
        {std::string(MAX_CALL_SIGN, 'A'), std::string(MAX_CALL_SIGN, 'A')},
        {std::string(MAX_CALL_SIGN + 1, 'A'), std::nullopt},
    };
    for (const auto& [call, key] : cases) {
        EXPECT_EQ(station_key(call), key) << "call sign '" << call << "'";
    }
}

TEST(UserLine, TakesRequestsWithOrWithoutBrInAnyCase) {
    struct Case {
        std::string line;
        LineKind kind;
        std::vector<std::string> words;
        bool ends = false;
    };
    const std::vector<Case> cases = {
        {"", LineKind::Nothing, {}},
        {" \t ", LineKind::Nothing, {}},
        {"Keepalive", LineKind::Nothing, {}},
        {"KEEPALIVE", LineKind::Nothing, {}},
        {"BR Keepalive", LineKind::Request, {"Keepalive"}},  // typed by a user: for qeltra
        {"b", LineKind::Quit, {}},
        {"BYE", LineKind::Quit, {}},
        {"br quit", LineKind::Quit, {}},
        {"BR", LineKind::Request, {""}},
        {"br l 42 21.5\t71 3.7", LineKind::Request, {"l", "42", "21.5", "71", "3.7"}},
        {"L 42 21.5 71 3.7", LineKind::Request, {"L", "42", "21.5", "71", "3.7"}},
        {"bRm", LineKind::Request, {"bRm"}},
        {"q", LineKind::Request, {"q"}, true},
        {"BR Q", LineKind::Request, {"Q"}, true},
        {"BR QX", LineKind::Request, {"QX"}},
        {"B 1", LineKind::Request, {"B", "1"}},
        {std::string("BR\0C FN42", 9), LineKind::Request, {"C", "FN42"}},
        {"C \xA7\xFF", LineKind::Request, {"C", "\xA7\xFF"}},
        {"BR ; rm -rf / `x` $(y)", LineKind::Request, {";", "rm", "-rf", "/", "`x`", "$(y)"}},
        // What users of other node applications type.
        {"exit", LineKind::Quit, {}},
        {"BR EXIT", LineKind::Quit, {}},
        {"Help", LineKind::Request, {"H"}},
        {"br ?", LineKind::Request, {"H"}},
        {"HELP C", LineKind::Request, {"HELP", "C"}},
        {"EXIT 1", LineKind::Request, {"EXIT", "1"}},
    };
    for (const auto& c : cases) {
        const UserLine got = read_user_line(c.line);
        EXPECT_EQ(got.kind, c.kind) << c.line;
        EXPECT_EQ(got.words, c.words) << c.line;
        EXPECT_EQ(got.ends_session, c.ends) << c.line;
    }
}

std::vector<Line> split(const std::vector<std::string>& pieces, std::size_t limit = 10,
                        bool erase = false) {
    LineSplitter splitter(limit, erase);
    for (const auto& piece : pieces) {
        splitter.feed(piece);
    }
    splitter.finish();
    std::vector<Line> lines;
    while (splitter.has_line()) {
        lines.push_back(splitter.take_line());
    }
    return lines;
}

std::string shown(const std::vector<Line>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line.overlong ? "<overlong>" : "[" + line.text + "]";
    }
    return text;
}

// qeltra's report reads the same from a Windows build, whose lines end in CR LF.
TEST(QeltraReport, ItsLinesEndInLineFeedOrCarriageReturnAndLineFeed) {
    using Lines = std::vector<std::string_view>;
    const struct {
        std::string_view report;
        Lines lines;
    } cases[] = {
        {"QELTRA.CFG\n  home = JO65FR\nline 3: unknown\n",
         {"QELTRA.CFG", "  home = JO65FR", "line 3: unknown"}},
        {"QELTRA.CFG\r\n  home = JO65FR\r\nline 3: unknown\r\n",
         {"QELTRA.CFG", "  home = JO65FR", "line 3: unknown"}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\n\r\nb\r\n", {"a", "", "b"}},
        {"a\rb\r\n", {"a\rb"}},  // a lone CR is no line end of qeltra's
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report_lines(c.report), c.lines) << c.report;
    }
}

TEST(LineSplitter, EveryLineEndCountsOnceEvenWhenSplitAcrossReads) {
    using std::string;
    EXPECT_EQ(shown(split({"a\rb\nc\r\nd"})), "[a][b][c][d]");
    EXPECT_EQ(shown(split({string("a\r\0b", 4)})), "[a][b]");
    EXPECT_EQ(shown(split({"a\r", "\nb\r", string("\0", 1), "c"})), "[a][b][c]");
    EXPECT_EQ(shown(split({"\r\n\r\n"})), "[][]");
    EXPECT_EQ(shown(split({"a\n\r"})), "[a][]");  // LF CR is two ends, as a host sends it
    EXPECT_EQ(shown(split({string("a\0b\n", 4)})), string("[a\0b]", 5));
}

TEST(LineSplitter, AnOverlongLineIsDroppedWholeAndTheNextOneKept) {
    EXPECT_EQ(shown(split({"0123456789\r"})), "[0123456789]");
    EXPECT_EQ(shown(split({"0123456789x\rnext\r"})), "<overlong>[next]");
    EXPECT_EQ(shown(split({"01234567", "89ab", std::string(100000, 'c'), "\r\nok"})),
              "<overlong>[ok]");
    EXPECT_EQ(shown(split({std::string(50, 'x')})), "<overlong>");
}

TEST(LineSplitter, BackspaceAndDeleteEraseTheCharacterBeforeWhereAUserTypesStraightIn) {
    EXPECT_EQ(shown(split({"C IO92\b1\r"}, 10, true)), "[C IO91]");
    EXPECT_EQ(shown(split({"\x7f\bab", "\x7f", std::string("\x7f\x7f") + "c\r"}, 10, true)), "[c]");
    EXPECT_EQ(shown(split({"ab\r\bc\r"}, 10, true)), "[ab][c]");  // not across a line end
    // Erased characters leave room under the limit.
    EXPECT_EQ(shown(split({"0123456789\b\b89\r"}, 10, true)), "[0123456789]");
    // Elsewhere (a node in between has done the editing) they are the user's bytes.
    EXPECT_EQ(shown(split({"C IO92\b1\r"})), "[C IO92\b1]");
}

TEST(TelnetFilter, NegotiationIsNeverText) {
    const std::string IAC = "\xFF";
    struct Case {
        std::vector<std::string> pieces;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{"BR " + IAC + "\xFB\x01" + "M"}, "BR M"},                 // IAC WILL ECHO
        {{IAC + "\xFD\x18" + IAC + "\xFC\x22" + "L"}, "L"},         // DO, WONT
        {{"a" + IAC + "\xFA\x18\x01" + IAC + "\xF0" + "b"}, "ab"},  // subnegotiation
        {{"a" + IAC + "\xFA\x1F\x00\x50" + IAC + IAC + "\x18" + IAC + "\xF0" + "b"}, "ab"},
        {{"a" + IAC + IAC + "b"},
         "a\xFF"
         "b"},                               // an escaped 255 is data
        {{"a" + IAC + "\xF1" + "b"}, "ab"},  // NOP
        {{"a" + IAC, "\xFD",
          "\x01"
          "b"},
         "ab"},                                  // split across reads
        {{"\xE9t\xE9"}, "\xE9t\xE9"},            // 8-bit text stays
        {{"ab" + IAC + "\xF7" + "c"}, "ab\bc"},  // erase character
    };
    for (const auto& c : cases) {
        TelnetFilter filter;
        std::string text;
        for (const auto& piece : c.pieces) {
            filter.filter(piece, text);
        }
        EXPECT_EQ(text, c.text);
    }
}

TEST(TelnetFilter, A255InTheOutputIsDoubled) {
    const std::string two = "\xFF\xFF";
    EXPECT_EQ(telnet_escaped("a" + two + "b\xFE"), "a" + two + two + "b\xFE");
    EXPECT_EQ(telnet_escaped(""), "");
    std::string back;
    TelnetFilter().filter(telnet_escaped("x\xFFy"), back);
    EXPECT_EQ(back, "x\xFFy");
}

// A string of every byte of a literal, zero bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

TEST(HostText, ReplyLinesTakeTheHostsLineEndsAndNothingElseChanges) {
    const std::string reply = bytes("A $1\r\n\r\nB\0\xB0\r\nlast");
    EXPECT_EQ(host_text(reply, TCP_HOST), reply + "\r\n");
    EXPECT_EQ(host_text(reply, AX25_HOST), bytes("A $1\r\rB\0\xB0\rlast\r"));
    EXPECT_EQ(host_text(reply, ONCE_HOST), bytes("A $1\n\nB\0\xB0\nlast\n"));
    EXPECT_EQ(host_text(reply, FBB_HOST), bytes("A $$1\n\nB\0\xB0\nlast\n"));
    EXPECT_EQ(host_text("", TCP_HOST), "");
}

// A Windows command line as a sysop types it into a shortcut or cmd.exe: a quote begins or
// ends a quoted part wherever it stands, and every backslash is the path's.
TEST(CommandWords, AQuotedFolderMayEndInABackslash) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {R"(gw.exe --dir "C:\BPQ\Qeltra Work\" --listen 63000)",
         {"gw.exe", "--dir", R"(C:\BPQ\Qeltra Work\)", "--listen", "63000"}},
        {R"("C:\Program Files\gw.exe" --dir C:\BPQ\ --check)",
         {R"(C:\Program Files\gw.exe)", "--dir", R"(C:\BPQ\)", "--check"}},
        {R"(gw.exe --dir="C:\My Folder"\x "")"
         "\t end",
         {"gw.exe", R"(--dir=C:\My Folder\x)", "", "end"}},
        {R"(gw.exe --dir "C:\a b)", {"gw.exe", "--dir", R"(C:\a b)"}},
        {"  ", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(command_words(c.line), c.words) << c.line;
    }
}

// --stats reads its input in pieces of any size: a line is the same cut anywhere, a line over
// the bound is skipped whole (and counted) however it comes, and a zero byte stops the reading.
TEST(LogSummary, ReadsALogInPiecesWithEachLineBounded) {
    const std::string started = "2026-01-02T10:00:00Z qeltra-gateway: G4ABC: session started\n";
    const std::string request =
        "2026-01-02 10:00:01 host qeltra-gateway[7]: G4ABC: request \"C\": not sent in 0.001 s\r\n";
    const std::string huge(MAX_LOG_LINE + 1, 'x');
    struct Case {
        std::string what;
        std::vector<std::string> pieces;
        std::vector<std::string> rows;  // the table's rows after its heading
        bool zero_byte = false;
        bool no_log_line = false;
        long long skipped = 0;
    };
    const std::string g4abc = "2026-01-02  G4ABC                1         1       1        0";
    const std::string all = "2026-01-02  (all)                1         1       1        0";
    const std::vector<Case> cases = {
        {"whole", {started + request}, {g4abc, all}},
        {"byte by byte", {}, {g4abc, all}},
        {"a huge line between", {started, huge, "\n", request}, {g4abc, all}, false, false, 1},
        {"a huge last line", {started + request + huge}, {g4abc, all}, false, false, 1},
        {"a line just within",
         {started, std::string(MAX_LOG_LINE, 'y'), "\n", request},
         {g4abc, all}},
        {"empty", {}, {}},
        {"the journal's note", {"-- No entries --\n"}, {}},
        {"no line of the gateway's",
         {"Jan  2 host sshd[3]: G4ABC: session started\n"},
         {},
         false,
         true},
        {"only a huge line", {huge}, {}, false, true, 1},
        {"a zero byte", {started, std::string("x\0y", 3), request}, {}, true},
    };
    for (Case c : cases) {
        if (c.what == "byte by byte") {
            for (const char b : started + request) {
                c.pieces.emplace_back(1, b);
            }
        }
        LogSummary summary;
        bool going = true;
        for (const std::string& piece : c.pieces) {
            going = going && summary.feed(piece);
        }
        summary.finish();
        EXPECT_EQ(going, !c.zero_byte) << c.what;
        EXPECT_EQ(summary.zero_byte(), c.zero_byte) << c.what;
        EXPECT_EQ(summary.no_log_line(), c.no_log_line) << c.what;
        EXPECT_EQ(summary.skipped(), c.skipped) << c.what;
        if (c.zero_byte) {
            continue;
        }
        std::vector<std::string> rows;
        std::istringstream table(summary.table());
        for (std::string row; std::getline(table, row);) {
            rows.push_back(row);
        }
        ASSERT_FALSE(rows.empty()) << c.what;
        rows.erase(rows.begin());
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

// The configuration file's lines, in the syntax QELTRA.CFG has too; a line it cannot use
// refuses the file, naming the line.
TEST(ConfigText, CommentsLineEndsAndTheByteOrderMark) {
    struct Case {
        const char* what;
        std::string_view text;
        long long timeout;    // what it sets
        std::string user;     // what it sets
        const char* refusal;  // the end of the refusal; nullptr when taken
    };
    const Case cases[] = {
        {"comment after a blank", "timeout = 60   # a minute\nuser = qeltra\t#him\n", 60, "qeltra",
         nullptr},
        {"comment lines, indented too", "# timeout = 5\n  # user = x\n\ntimeout=70\n", 70, "",
         nullptr},
        {"a # inside a value", "user = a#b\n", 600, "a#b", nullptr},
        {"byte-order mark and CR LF", "\xEF\xBB\xBFtimeout = 80\r\nuser = q\r\n", 80, "q", nullptr},
        {"no equals sign", "timeout = 60\ntimeout 60\n", 60, "", "f:2: expected 'name = value'"},
        {"unknown name", "timeouts = 60 # typo\n", 600, "", "f:1: unknown setting 'timeouts'"},
        {"a comment is no value", "timeout = # none\n", 600, "",
         "f:1: timeout must be 1 to 86400 seconds: ''"},
    };
    for (const Case& c : cases) {
        Options options;
        const std::optional<std::string> refusal = read_config_text("f", c.text, options);
        EXPECT_EQ(refusal.value_or(""), c.refusal == nullptr ? "" : c.refusal) << c.what;
        EXPECT_EQ(options.limits.session.idle_time.count(), c.timeout) << c.what;
        EXPECT_EQ(options.user, c.user) << c.what;
    }
}

// The run's time limit, in whole seconds from 1 to 300, 10 unless set: a value out of range
// or not a whole number refuses the file, naming the line, and leaves the limit as it was.
TEST(ConfigText, RunLimitIsWholeSecondsFromOneToThreeHundred) {
    struct Case {
        std::string_view text;
        long long run_limit;  // what it sets
        const char* refusal;  // the refusal; nullptr when taken
    };
    const Case cases[] = {
        {"", 10, nullptr},
        {"run-limit = 1\n", 1, nullptr},
        {"run-limit = 45 # a slow machine\n", 45, nullptr},
        {"run-limit = 300\n", 300, nullptr},
        {"run-limit = 0\n", 10, "f:1: run-limit must be 1 to 300 seconds: '0'"},
        {"run-limit = 301\n", 10, "f:1: run-limit must be 1 to 300 seconds: '301'"},
        {"run-limit = -5\n", 10, "f:1: run-limit must be 1 to 300 seconds: '-5'"},
        {"run-limit = 99999999999999999999\n", 10,
         "f:1: run-limit must be 1 to 300 seconds: '99999999999999999999'"},
        {"run-limit = ten\n", 10, "f:1: run-limit must be 1 to 300 seconds: 'ten'"},
        {"run-limit = 10s\n", 10, "f:1: run-limit must be 1 to 300 seconds: '10s'"},
        {"run-limit = 2.5\n", 10, "f:1: run-limit must be 1 to 300 seconds: '2.5'"},
        {"timeout = 60\nrun-limit =\n", 10, "f:2: run-limit must be 1 to 300 seconds: ''"},
    };
    for (const Case& c : cases) {
        Options options;
        const std::optional<std::string> refusal = read_config_text("f", c.text, options);
        EXPECT_EQ(refusal.value_or(""), c.refusal == nullptr ? "" : c.refusal) << c.text;
        EXPECT_EQ(options.limits.run_time.count(), c.run_limit) << c.text;
    }
}

}  // namespace
}  // namespace qeltra::gateway
