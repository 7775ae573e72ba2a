// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input: odd keys, callers, words and numbers, damaged session files and odd help files.
// Each run gives the reply the program's rules call for, or fails cleanly: exit status 1, one
// console line and one well-formed ERROR.LOG entry. Never a crash, a signal or a hang: a run
// still going after RUN_TIME_LIMIT_SECONDS is ended by run_program, and its exit status fails
// the case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "scenario.h"

namespace qeltra::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::map<int, std::string> MESSAGES = {{6, "Overflow"},
                                             {13, "Type mismatch"},
                                             {62, "Input past end of file"},
                                             {64, "Bad file name"},
                                             {75, "Path/File access error"}};

std::string log_entry(int code, const std::string& last_file_opened) {
    std::string entry = "*** Qeltra *** Execution error # " + std::to_string(code) + "\r\n\r\n\r\n";
    if (!last_file_opened.empty()) {
        entry += "Last file opened " + last_file_opened + "\r\n";
    }
    return entry + std::string(66, '-') + "\r\n";
}

using Lines = std::vector<std::string>;

Lines operator+(Lines first, const Lines& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

struct Case {
    std::string what;
    std::vector<std::string> arguments;  // the command line, as the host passes it
    int code = 0;                        // 0: the run answers; else the failure it logs
    // The whole reply, line by line; nullopt: the run leaves the reply file as it found it.
    std::optional<Lines> reply;
    std::string key = "7";
    std::map<std::string, std::string> given;  // files put into the directory first
    bool help_is_directory = false;
    std::optional<std::string> session;  // KEY.ASK afterwards; nullopt: there is none
    std::string last_file_opened;

    Case with(const std::string& name, const std::string& content) && {
        given[name] = content;
        return std::move(*this);
    }
    // The session file the run finds.
    Case with_session(const std::string& content) && {
        return std::move(*this).with(key + ".ASK", content);
    }
    Case leaving(const std::string& content) && {
        session = content;
        return std::move(*this);
    }
    Case keeping_session() && {
        session = given.at(key + ".ASK");
        return std::move(*this);
    }
    Case for_key(const std::string& run_key) && {
        key = run_key;
        return std::move(*this);
    }
    Case with_help_directory() && {
        help_is_directory = true;
        return std::move(*this);
    }
    Case as_arguments(std::vector<std::string> pieces) && {
        arguments = std::move(pieces);
        return std::move(*this);
    }
    // A failure after the reply file was made, before anything was written to it.
    Case leaving_empty_reply() && {
        reply = Lines{};
        return std::move(*this);
    }
    Case naming(const std::string& file) && {
        last_file_opened = file;
        return std::move(*this);
    }
};

Case answers(std::string what, std::string command, Lines reply) {
    Case c;
    c.what = std::move(what);
    c.arguments = {std::move(command)};
    c.reply = std::move(reply);
    return c;
}
// A command line that is no request: nothing is read, written or deleted.
Case ignores(std::string what, std::string command) {
    Case c;
    c.what = std::move(what);
    c.arguments = {std::move(command)};
    return c;
}
Case fails(std::string what, std::string command, int code) {
    Case c = ignores(std::move(what), std::move(command));
    c.code = code;
    return c;
}

// The replies, whole, from the texts they are made of.
const Lines TITLE = {"", std::string(TITLE_LINE)};
const Lines MENU = Lines{"Bearing/Range program ",
                         "",
                         "Enter BR M to work in Deg,min,sec",
                         "Enter BR D to work in Decimal degrees",
                         "Enter BR H at any prompt for help",
                         "Enter BR L to obtain grid locator from Lat/Lon",
                         "Enter BR C to convert grid locator  to Lat/Lon",
                         "Enter BR Q at any prompt to quit"} +
                   TITLE;
// What follows the locator answers and refusals.
const Lines TRAILER = Lines{"",
                            std::string(42, '-'),
                            "Enter BR M to work in Deg,min,sec",
                            "Enter BR D to work in Decimal degrees",
                            "Enter BR H at any prompt for help",
                            "Enter BR L to obtain Locator from Lat/Lon",
                            "Enter BR C to convert Locator to Lat/Lon",
                            "Enter BR Q at any prompt to quit"} +
                      TITLE;
const Lines INFO = Lines{std::string(INFO_CREDIT_LINE),
                         "",
                         std::string(INFO_HOST_LINE),
                         std::string(INFO_NOTICE_LINE),
                         "",
                         std::string(BEARING_CREDIT),
                         std::string(LOCATOR_CREDIT),
                         "",
                         "For a complete help file enter BR H             at this time",
                         std::string(INFO_CONTACT_LINE)} +
                   TITLE;
const Lines LOCATOR_INSTRUCTIONS = {"Coordinate-to-locator conversion routine",
                                    std::string(LOCATOR_CREDIT),
                                    "Enter the desired grid locator's Latitude Longitude",
                                    "in Degrees and Minutes as exactly as follows, spaces count",
                                    "",
                                    "BR L LatDeg LatMin LonDeg LonMin",
                                    "",
                                    "Enter minus sign ('-') for South Latitude or East Longitude",
                                    "IF 0 Degrees East or South, use minus sign ('-') with minutes",
                                    "(Examples:  -31 10.1    or     0  -10.1  )"};
const Lines REFUSED_POSITION =
    Lines{"ENTRY INCORRECT.  MAXIMUM COORDINATES:", "89 DEG LATITUDE, 179 DEG LONGITUDE,",
          "AND 59.99 MINUTES", "Try Again"} +
    TRAILER;
const Lines REFUSED_LOCATOR = Lines{"Sorry, cant calculate your entry, try again"} + TRAILER;
const Lines START_DMS = {
    "Enter the first Location's Latitude  - degrees  minutes  seconds  N/S as follows",
    "BR 1 Deg Min Sec N/S"};
const Lines ENTER_SECOND_DECIMAL = {
    "Enter the second Location's Decimal degree Latitude & Longitude as follows",
    "BR 2 Latitude Longitude"};
const Lines CONFIRM_DECIMAL = {"If all entries are correct enter:", "BR Y",
                               "To edit any line re-enter it's number as # below with correct data",
                               "BR # Latitude Longitude"};
const std::string HEADER_D = "7\r\nU\r\nD\r\n";
const std::string HEADER_M = "7\r\nU\r\nM\r\n";

Lines cleared(const std::string& caller) {
    return Lines{"All " + caller +
                 "'s Bearing/Range input for this session has been cleared from memory"} +
           TITLE;
}

Lines locator_answer(const std::string& longitude, const std::string& latitude,
                     const std::string& locator) {
    return Lines{"",
                 longitude,
                 latitude,
                 "The Gridlocator is " + locator,
                 std::string(LOCATOR_CREDIT),
                 ""} +
           TRAILER;
}

// BR L 0 0 0 minutes: the minutes as the answer prints them, and the locator.
Lines at_longitude_minutes(const std::string& minutes, const std::string& locator,
                           const std::string& label = "W") {
    return locator_answer("At   0 / " + minutes + " " + label + " Longitude",
                          "And  0 / 0 N Latitude", locator);
}

// The worksheet of the entries: for each line its heading and its words, each word filling its
// column, then a blank line; one more blank line after the last.
Lines worksheet(const Lines& headings, std::size_t indent, std::size_t width, const Lines& words) {
    Lines lines;
    const std::size_t per_line = words.size() / headings.size();
    for (std::size_t k = 0; k < headings.size(); ++k) {
        std::string row(indent, ' ');
        for (std::size_t i = 0; i < per_line; ++i) {
            const std::string& word = words[k * per_line + i];
            row += word + std::string(width - word.size(), ' ');
        }
        lines.insert(lines.end(), {headings[k], row, ""});
    }
    lines.emplace_back();
    return lines;
}

Lines decimal_worksheet(const Lines& words) {
    return worksheet({"1. First Location's   Decimal degree latitude - Decimal degree longitude",
                      "2. Second Location's  Decimal degree latitude - Decimal degree longitude"},
                     30, 25, words);
}

Lines dms_worksheet(const Lines& words) {
    return worksheet({"1. First Location's  Latitude  - degrees  minutes  seconds  N/S",
                      "2. First Location's  Longitude - degrees  minutes  seconds  E/W",
                      "3. Second Location's Latitude  - degrees  minutes  seconds  N/S",
                      "4. Second Location's Longitude - degrees  minutes  seconds  E/W"},
                     37, 8, words);
}

std::string empty_lines(std::size_t count) {
    std::string lines;
    for (std::size_t n = 0; n < count; ++n) {
        lines += "\r\n";
    }
    return lines;
}

std::vector<Case> cases() {
    const std::string long_key(300, 'K');
    const std::string longest_key(251, 'K');  // KEY.OUT and KEY.ASK are 255 bytes, the most
    const std::string x10000(10000, 'X');
    const std::string one_mb_line(1 << 20, 'X');
    std::string many_lines;
    while (many_lines.size() < (1U << 20)) {
        many_lines += "1\r\n";
    }
    std::vector<Case> all = {
        // Keys.
        fails("key with a slash", "@A/B [U] *I", 64),
        fails("key with a backslash", "@A\\B [U] *I", 64),
        fails("key naming the parent directory's file", "@../7 [U] *M", 64),
        answers("key ..", "@.. [U] *I", INFO).for_key(".."),
        fails("key too long for a file name", "@" + long_key + " [U] *I", 64).for_key(long_key),
        answers("key as long as a file name allows", "@" + longest_key + " [U] *I", INFO)
            .for_key(longest_key),
        // The session file is written through a temporary file whose name is longer than
        // KEY.ASK; the run must not fail for it with 64.
        answers("session of a key as long as a file name allows", "@" + longest_key + " [U] *M",
                START_DMS)
            .for_key(longest_key)
            .leaving(longest_key + "\r\nU\r\nM\r\n"),
        answers("key with 8-bit characters", "@\xE9\xFFz [U] *M", START_DMS)
            .for_key("\xE9\xFFZ")
            .leaving("\xE9\xFFZ\r\nU\r\nM\r\n"),
        // Callers.
        answers("caller with control characters", "@7 [A\x01\x1B\tB] *Q", cleared("A\x01\x1B\tB")),
        answers("session of a caller with control characters", "@7 [A\x01\x7F\tB] *1 10 20",
                decimal_worksheet({"10", "20", "", ""}) + ENTER_SECOND_DECIMAL)
            .with_session("7\r\nA\x01\x7F\tB\r\nD\r\n")
            .leaving("7\r\nA\x01\x7F\tB\r\nD\r\n10\r\n20\r\n\r\n\r\n"),
        answers("] inside the caller ends it", "@7 [A]B] *Q", cleared("A")),
        ignores("carriage return in the caller ends the command line", "@7 [A\rB] *Q")
            .with("7.OUT", "an earlier reply\r\n"),
        ignores("empty command line", ""),
        // Words.
        answers("tab inside a word joins it", "@7 [U] *L 4\t2 21.5 71 3.7",
                locator_answer("At   71 / 3.7 W Longitude", "And  42 / 21.5 N Latitude", "FN42LI")),
        answers("tab between words joins them", "@7 [U] *L 42\t21.5 71 3.7", LOCATOR_INSTRUCTIONS),
        answers("8-bit byte in a locator", "@7 [U] *C IO91W\xCD", REFUSED_LOCATOR),
        answers("8-bit word read as a number", "@7 [U] *L \xE9 0 0 \xE9",
                at_longitude_minutes("0", "JJ00AA")),
        answers("locator of 10,000 characters", "@7 [U] *C " + x10000, REFUSED_LOCATOR),
        fails("number of 10,000 digits", "@7 [U] *L " + std::string(10000, '1') + " 0 0 0", 6),
        answers("zero of 10,000 digits", "@7 [U] *L 0 0 0 " + std::string(10000, '0'),
                at_longitude_minutes("0", "JJ00AA")),
        answers("word of 10,000 characters is stored cut", "@7 [U] *1 " + x10000 + " 5",
                decimal_worksheet({x10000.substr(0, 25), "5", "", ""}) + ENTER_SECOND_DECIMAL)
            .with_session(HEADER_D)
            .leaving(HEADER_D + x10000.substr(0, 25) + "\r\n5\r\n\r\n\r\n"),
        // BR L combines and tests the longitude before it combines the latitude: a refused
        // longitude ends the request before the latitude's position could overflow.
        answers("refused longitude, latitude too large to combine", "@7 [U] *L 3.4E38 3.4E38 200 0",
                REFUSED_POSITION),
        answers("refused latitude, longitude within the limits", "@7 [U] *L 95 0 71 3.7",
                REFUSED_POSITION),
        fails("latitude too large to combine", "@7 [U] *L 3.4E38 3.4E38 0 0", 6)
            .leaving_empty_reply(),
        fails("longitude too large to combine", "@7 [U] *L 0 0 3.4E38 3.4E38", 6)
            .leaving_empty_reply(),
        // Numbers in the verb.
        fails("verb of 400 digits", "@7 [U] *1" + std::string(399, '0'), 6),
        fails("hexadecimal verb beyond 32 bits", "@7 [U] *&HFFFFFFFFFF", 6),
        answers("verb & reads as 0", "@7 [U] *&", MENU),
        answers("verb 1e reads as line 1", "@7 [U] *1e 10 20",
                decimal_worksheet({"10", "20", "", ""}) + ENTER_SECOND_DECIMAL)
            .with_session(HEADER_D)
            .leaving(HEADER_D + "10\r\n20\r\n\r\n\r\n"),
        // Session files.
        fails("empty session file", "@7 [U] *1 1 2", 62).with_session("").keeping_session(),
        fails("empty session file confirmed", "@7 [U] *Y", 62).with_session("").keeping_session(),
        fails("session file without its mode line", "@7 [U] *1 1 2", 62)
            .with_session("7\r\nU\r\n")
            .keeping_session(),
        fails("session file of one line without an end", "@7 [U] *Y", 62)
            .with_session("7")
            .keeping_session(),
        answers("binary session file belongs to no one", "@7 [U] *1 1 2", MENU)
            .with_session("\x00\xFF\x01"
                          "binary\x80\x00"s),
        answers("binary words are kept as they are", "@7 [U] *2 3 4",
                decimal_worksheet({"\x00\x01\xFF"s, "\x80\x00\x7F"s, "3", "4"}) + CONFIRM_DECIMAL)
            .with_session(HEADER_D + "\x00\x01\xFF\r\n\x80\x00\x7F\r\n"s)
            .leaving(HEADER_D + "\x00\x01\xFF\r\n\x80\x00\x7F\r\n3\r\n4\r\n"s),
        answers("1 MB word line", "@7 [U] *2 1 2 3 E",
                dms_worksheet(
                    {"XXXXXXXX", "", "", "", "1", "2", "3", "E", "", "", "", "", "", "", "", ""}) +
                    Lines{"Enter the second Location's Latitude  - degrees  minutes  seconds  N/S "
                          "as follows",
                          "BR 3 Deg Min Sec N/S"})
            .with_session(HEADER_M + one_mb_line + "\r\n")
            .leaving(HEADER_M + "XXXXXXXX\r\n" + empty_lines(3) + "1\r\n2\r\n3\r\nE\r\n" +
                     empty_lines(8)),
        answers("1 MB of word lines", "@7 [U] *2 3 4",
                decimal_worksheet({"1", "1", "3", "4"}) + CONFIRM_DECIMAL)
            .with_session(HEADER_D + many_lines)
            .leaving(HEADER_D + "1\r\n1\r\n3\r\n4\r\n"),
        answers("session file with CR line ends", "@7 [U] *2 3 4",
                decimal_worksheet({"1", "2", "3", "4"}) + CONFIRM_DECIMAL)
            .with_session("7\rU\rD\r1\r2\r\r\r")
            .leaving(HEADER_D + "1\r\n2\r\n3\r\n4\r\n"),
        answers("session file with LF line ends", "@7 [U] *2 3 4",
                decimal_worksheet({"1", "2", "3", "4"}) + CONFIRM_DECIMAL)
            .with_session("7\nU\nD\n1\n2\n\n\n")
            .leaving(HEADER_D + "1\r\n2\r\n3\r\n4\r\n"),
        answers("session file with word lines missing", "@7 [U] *3 1 2 3 N",
                dms_worksheet(
                    {"10", "20", "", "", "", "", "", "", "1", "2", "3", "N", "", "", "", ""}) +
                    Lines{"Enter the second Location's Longitude - degrees  minutes  seconds  E/W "
                          "as follows",
                          "BR 4 Deg Min Sec E/W"})
            .with_session(HEADER_M + "10\r\n20\r\n")
            .leaving(HEADER_M + "10\r\n20\r\n" + empty_lines(6) + "1\r\n2\r\n3\r\nN\r\n" +
                     empty_lines(4)),
        answers("mode X is no session", "@7 [U] *1 1 2", MENU).with_session("7\r\nU\r\nX\r\n1\r\n"),
        answers("mode m is no session", "@7 [U] *Y", MENU).with_session("7\r\nU\r\nm\r\n"),
        answers("empty mode is no session", "@7 [U] *1 1 2", MENU).with_session("7\r\nU\r\n\r\n"),
        // Help file.
        fails("help file that is a directory", "@7 [U] *H", 75)
            .with_help_directory()
            .naming("QELTRA.REP"),
        // The command line in pieces, as some hosts pass it.
        answers("command line in several arguments", "",
                Lines{"IO91WM =  0 DEG  7.5 MIN W LONG", "          51 DEG  31.25 MIN N LAT",
                      std::string(LOCATOR_CREDIT), ""} +
                    TRAILER)
            .as_arguments({"@7", "[U]", "*C", "io91wm"}),
    };

    // A number in every form that reaches BR L, as the minutes of longitude, which the answer
    // prints: the reply, or the failure it is. Minutes from 0 to 5 West lie in the subsquare
    // IJ90XA, next to JJ00AA east of Greenwich.
    const Lines zero = at_longitude_minutes("0", "JJ00AA");
    const Lines two = at_longitude_minutes("2", "IJ90XA");
    const Lines two_and_a_half = at_longitude_minutes("2.5", "IJ90XA");
    const Lines twenty_five = at_longitude_minutes("25", "IJ90TA");
    const struct {
        std::string word;
        int code;
        Lines reply;
    } numbers[] = {
        {"1" + std::string(399, '0'), 6, {}},
        {"1E400", 6, {}},
        {"&HFFFFFFFFFF", 6, {}},
        {"&", 0, zero},
        {"-", 0, zero},
        {".", 0, zero},
        {"1e", 0, at_longitude_minutes("1", "IJ90XA")},
        {"&HFFFF", 0, at_longitude_minutes("1", "JJ00AA", "E")},  // -1
        {"&H10", 0, at_longitude_minutes("16", "IJ90UA")},
        // Each type mark before, inside and after a number.
        {"!2.5", 0, zero},
        {"#2.5", 0, zero},
        {"%2.5", 0, zero},
        {"&2.5", 0, two},  // octal
        {"@2.5", 0, zero},
        {"2!.5", 0, two},
        {"2#.5", 0, two},
        {"2%.5", 0, two},
        {"2&.5", 0, two},
        {"2@.5", 0, two},
        {"2.!5", 0, two},
        {"2.%5", 0, two},
        {"2.@5", 0, two},
        {"2.5!", 0, two_and_a_half},
        {"2.5#", 0, two_and_a_half},
        {"2.5%", 0, two_and_a_half},
        {"2.5&", 0, two_and_a_half},
        {"2.5@", 0, two_and_a_half},
        {"2.5%%", 0, two_and_a_half},
        {"2.5E1!", 0, twenty_five},
        {"2.5E1%", 0, twenty_five},
        {"2.5E1&", 0, twenty_five},
        {"2.5E1@", 13, {}},
        {"2.5E@", 13, {}},
        {"1.23456@", 13, {}},
        {"1.2345@", 0, at_longitude_minutes("1.23", "IJ90XA")},
        {"32768%", 13, {}},
        {"-32768%", 0, REFUSED_POSITION},
        {"2147483648&", 13, {}},
        {"-2147483648&", 0, REFUSED_POSITION},
    };
    for (const auto& [word, code, reply] : numbers) {
        const std::string command = "@7 [U] *L 0 0 0 " + word;
        all.push_back(code != 0 ? fails("number " + word, command, code)
                                : answers("number " + word, command, reply));
    }
    return all;
}

std::optional<std::string> file_in(const std::map<std::string, std::string>& files,
                                   const std::string& name) {
    const auto found = files.find(name);
    return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
}

void check(const Case& c) {
    WorkingDirectory work;
    for (const auto& [name, content] : c.given) {
        write_file(work.path() / name, content);
    }
    if (c.help_is_directory) {
        fs::create_directory(work.path() / "QELTRA.REP");
    }
    const auto before = files_in(work.path());
    const ProgramResult outcome = run_program(QELTRA_PROGRAM, c.arguments, work.path());
    auto after = files_in(work.path());

    if (c.code == 0) {
        EXPECT_EQ(outcome.exit_status, 0);
        EXPECT_EQ(outcome.standard_error, "");
    } else {
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_EQ(outcome.standard_error, "Execution Error # " + std::to_string(c.code) + "  " +
                                              MESSAGES.at(c.code) + "\n");
        EXPECT_EQ(after["ERROR.LOG"], log_entry(c.code, c.last_file_opened));
        after.erase("ERROR.LOG");
    }
    const std::string reply_name = c.key + ".OUT";
    const std::string session_name = c.key + ".ASK";
    const auto reply = file_in(after, reply_name);
    if (c.reply) {
        ASSERT_TRUE(reply) << "no reply";
        EXPECT_EQ(crlf_lines(*reply), *c.reply);
    } else {
        // No request leaves an earlier reply alone; a failure before the reply leaves none.
        EXPECT_EQ(reply, file_in(before, reply_name));
    }
    EXPECT_EQ(file_in(after, session_name), c.session);
    // Nothing else is made, and the other files given stay as they were.
    after.erase(reply_name);
    after.erase(session_name);
    for (const auto& [name, content] : before) {
        if (name != reply_name && name != session_name) {
            EXPECT_EQ(after[name], content) << name;
        }
    }
    for (const auto& [name, content] : after) {
        EXPECT_EQ(before.count(name), 1U) << "unexpected file " << name;
    }
}

TEST(BadInput, IsAnsweredOrFailsCleanly) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}

// The help reply: every line of the help file, each ended with CR LF, then the credits.
std::string help_reply(const std::vector<std::string>& lines) {
    std::string reply;
    for (const std::string& line : lines) {
        reply += line + "\r\n";
    }
    for (const std::string_view line :
         {std::string_view(), BEARING_CREDIT, LOCATOR_CREDIT, TITLE_LINE}) {
        reply += std::string(line) + "\r\n";
    }
    return reply;
}

// Where two texts first differ, rather than texts of megabytes in the failure message.
std::string first_difference(const std::string& actual, const std::string& expected) {
    const auto at = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at byte " + std::to_string(at.first - actual.begin());
}

// Help files of any bytes and any size are copied whole: each line ends as it does in the file
// (CR LF, LF, CR or nothing at the end) and is written with CR LF; every other byte, NUL and the
// 8-bit ones included, is copied unchanged.
TEST(BadInput, HelpFilesAreCopiedWholeAndExactly) {
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::vector<std::string> binary_lines;
    std::string binary;
    std::string all_bytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n') {
            all_bytes += static_cast<char>(byte);
        }
    }
    for (std::size_t n = 0; n < 40; ++n) {
        // Lines from empty to 234 bytes long; the empty one does not follow a lone CR, with
        // which its LF would make one CR LF.
        const std::string line = all_bytes.substr(n % 7, n * 6);
        binary_lines.push_back(line);
        binary += line + ends[n % 3];
    }
    binary_lines.emplace_back("\0last line without an end\xFF"s);
    binary += binary_lines.back();

    // 20 MB: a CR LF split across the 64 KB boundary of a read, and a line longer than a read.
    std::vector<std::string> huge_lines = {std::string(65535, 'a'), std::string(200'000, 'b')};
    std::string huge = huge_lines[0] + "\r\n" + huge_lines[1] + "\n";
    for (std::size_t n = 0; huge.size() < 20'000'000; ++n) {
        std::string line = "line " + std::to_string(n) + std::string(n % 300, '.');
        huge += line + ends[n % 3];
        huge_lines.push_back(std::move(line));
    }

    for (const auto& [help, lines] :
         {std::pair(&binary, &binary_lines), std::pair(&huge, &huge_lines)}) {
        WorkingDirectory work;
        write_file(work.path() / "QELTRA.REP", *help);
        const ProgramResult outcome = run_program(QELTRA_PROGRAM, {"@7 [U] *H"}, work.path());
        EXPECT_EQ(outcome.exit_status, 0) << outcome.standard_error;
        const std::string reply = read_file(work.path() / "7.OUT");
        const std::string expected = help_reply(*lines);
        EXPECT_TRUE(reply == expected) << first_difference(reply, expected);
        EXPECT_TRUE(read_file(work.path() / "QELTRA.REP") == *help) << "the help file changed";
    }
}

// A session file whose lines end with LF, with CR, or with a mixture is read like one with
// CR LF: the answer to BR Y is the same.
TEST(BadInput, SessionLineEndsOtherThanCrLfAreReadTheSame) {
    const std::vector<std::string> lines = {"7", "U",  "M",  "40", "30", "0", "N", "74", "0", "0",
                                            "W", "51", "30", "0",  "N",  "0", "7", "0",  "W"};
    const auto session_with = [&](const std::vector<std::string>& ends) {
        std::string session;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            session += lines[n] + ends[n % ends.size()];
        }
        return session;
    };
    const auto answer_to_y = [](const std::string& session) {
        WorkingDirectory work;
        write_file(work.path() / "7.ASK", session);
        const ProgramResult outcome = run_program(QELTRA_PROGRAM, {"@7 [U] *Y"}, work.path());
        EXPECT_EQ(outcome.exit_status, 0) << outcome.standard_error;
        EXPECT_FALSE(fs::exists(work.path() / "7.ASK"));
        return read_file(work.path() / "7.OUT");
    };
    const std::string expected = answer_to_y(session_with({"\r\n"}));
    ASSERT_NE(expected.find("Short Path"), std::string::npos) << expected;
    for (const std::vector<std::string>& ends :
         {std::vector<std::string>{"\n"}, {"\r"}, {"\n", "\r", "\r\n"}}) {
        SCOPED_TRACE(ends.size() == 3 ? "mixed" : ends[0] == "\n" ? "LF" : "CR");
        EXPECT_EQ(answer_to_y(session_with(ends)), expected);
    }
    // The last line without any end is still read.
    std::string cut = session_with({"\r\n"});
    cut.resize(cut.size() - 2);
    EXPECT_EQ(answer_to_y(cut), expected);
}

}  // namespace
}  // namespace qeltra::test
