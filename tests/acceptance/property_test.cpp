// SPDX-License-Identifier: GPL-3.0-or-later
// Properties that hold over many inputs: locators survive the trip to a position and back,
// printed numbers read back as the Real they stand for, and no request reaches any file but its
// key's own, the error log and the help file.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/number_reading.h"
#include "base/real.h"
#include "program/in_memory_runs.h"
#include "reply/reply_writer.h"
#include "scenario.h"

namespace qeltra::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> reply_lines(const std::string& reply) {
    std::vector<std::string> lines;
    std::istringstream in(reply);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// One axis of a BR C answer, "D DEG M MIN X LONG" or "D DEG M MIN X LAT", turned into the two
// words BR L takes: West and North positive, and the minus on the minutes when the degrees
// are 0, since "-0" is no negative number.
bool axis_words(const std::string& line, const std::string& negative_label, std::string& degrees,
                std::string& minutes) {
    std::istringstream in(line);
    std::string deg_word, min_word, label, name;
    if (!(in >> degrees >> deg_word >> minutes >> min_word >> label >> name) || deg_word != "DEG" ||
        min_word != "MIN") {
        return false;
    }
    if (label == negative_label) {
        (degrees == "0" ? minutes : degrees).insert(0, "-");
    }
    return true;
}

// BR C's answer for a locator, encoded again by BR L: the locator it came from (a 4-character
// one with the centre subsquare "MM").
std::string round_trip(InMemoryRuns& runs, const std::string& locator) {
    const auto position = reply_lines(runs.reply("C " + locator));
    const std::string prefix = locator + (locator.size() == 4 ? "MM" : "") + " = ";
    if (position.size() < 2 || position[0].rfind(prefix, 0) != 0) {
        return "no position: " + (position.empty() ? "" : position[0]);
    }
    std::string lat_deg, lat_min, lon_deg, lon_min;
    if (!axis_words(position[0].substr(prefix.size()), "E", lon_deg, lon_min) ||
        !axis_words(position[1], "S", lat_deg, lat_min)) {
        return "unreadable position: " + position[0] + " / " + position[1];
    }
    const std::string request = "L " + lat_deg + " " + lat_min + " " + lon_deg + " " + lon_min;
    const std::string marker = "The Gridlocator is ";
    for (const std::string& line : reply_lines(runs.reply(request))) {
        if (line.rfind(marker, 0) == 0) {
            return line.substr(marker.size());
        }
    }
    return "no locator for " + request;
}

TEST(LocatorRequests, PositionOfALocatorEncodesToTheSameLocator) {
    InMemoryRuns runs("U");
    std::mt19937 pick(1);
    const auto letter = [](int n) { return static_cast<char>('A' + n); };
    const auto digit = [](int n) { return static_cast<char>('0' + n); };
    // The corner squares and the middle, and two more at random, in every field; in each, every
    // subsquare letter of longitude, crossed with latitude letters that step through all 24.
    std::vector<std::pair<int, int>> squares = {{0, 0}, {9, 9}, {0, 9}, {9, 0}, {4, 5}};
    int checked = 0;
    int wrong = 0;
    for (int lon_field = 0; lon_field < 18; ++lon_field) {
        for (int lat_field = 0; lat_field < 18; ++lat_field) {
            squares.resize(5);
            squares.emplace_back(static_cast<int>(pick() % 10), static_cast<int>(pick() % 10));
            squares.emplace_back(static_cast<int>(pick() % 10), static_cast<int>(pick() % 10));
            for (const auto& [lon_square, lat_square] : squares) {
                const std::string square = {letter(lon_field), letter(lat_field), digit(lon_square),
                                            digit(lat_square)};
                std::vector<std::string> locators = {square};
                for (int lon_sub = 0; lon_sub < 24; ++lon_sub) {
                    const int lat_sub = (lon_sub * 7 + lon_field + lat_field * 5) % 24;
                    locators.push_back(square + letter(lon_sub) + letter(lat_sub));
                }
                for (const std::string& locator : locators) {
                    const std::string expected = locator.size() == 4 ? locator + "MM" : locator;
                    const std::string back = round_trip(runs, locator);
                    ++checked;
                    if (back != expected && ++wrong <= 10) {
                        ADD_FAILURE() << locator << " came back as " << back;
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << checked;
}

// The nearest float to the decimal a Real is printed as, which number_value must give once the
// value is stored.
TEST(PrintedNumbers, ReadBackAsTheNearestReal) {
    int checked = 0;
    int wrong = 0;
    const auto check = [&](std::uint32_t bits) {
        const Real x = std::bit_cast<Real>(bits);
        if (!std::isfinite(x)) {
            return;
        }
        const std::string text = real_text(x);
        const Real read = store_real(number_value(text));
        const auto nearest = static_cast<Real>(std::strtod(text.c_str(), nullptr));
        ++checked;
        if (std::bit_cast<std::uint32_t>(read) != std::bit_cast<std::uint32_t>(nearest) &&
            ++wrong <= 10) {
            ADD_FAILURE() << "'" << text << "' (printed for bits " << std::hex << bits
                          << ") reads as " << read << ", not " << nearest;
        }
    };
    // Every exponent, subnormals included, with mantissas at and near the ends of the range and
    // some bit patterns between.
    const std::uint32_t mantissas[] = {0,        1,        2,        0x7FFFFF, 0x7FFFFE, 0x400000,
                                       0x3FFFFF, 0x400001, 0x555555, 0x2AAAAA, 0x0CCCCD, 0x19999A};
    std::mt19937 random_bits(7);
    for (std::uint32_t sign = 0; sign < 2; ++sign) {
        for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
            const std::uint32_t high = sign << 31 | exponent << 23;
            for (const std::uint32_t mantissa : mantissas) {
                check(high | mantissa);
            }
            for (int n = 0; n < 32; ++n) {
                check(high | (random_bits() & 0x7FFFFF));
            }
        }
    }
    for (int n = 0; n < 300'000; ++n) {
        check(static_cast<std::uint32_t>(random_bits()));
    }
    EXPECT_EQ(wrong, 0) << "of " << checked;
}

// The key as the program takes it from a command line "@KEY ...": letters upper-cased, LO when
// it is empty.
std::string key_of(const std::string& typed) {
    std::string key = typed.empty() ? "LO" : typed;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

// Every run may write only its own key's reply and session file (through a temporary file it
// removes again) and the error log, and only read the help file: nothing of another key, nothing
// in the parent directory, nothing under another name, whatever the key, the verb or the words.
TEST(FilesTouched, OnlyTheKeysOwnFilesAndTheLog) {
    WorkingDirectory parent;
    const fs::path work = parent.path() / "work";
    fs::create_directory(work);
    // Names a key might reach outside its own files.
    for (const char* name : {"P.OUT", "P.ASK", "7.OUT", "ERROR.LOG", "QELTRA.REP"}) {
        write_file(parent.path() / name, std::string("parent's ") + name + "\r\n");
    }
    write_file(work / "QELTRA.REP", "The sysop's help\r\n");
    write_file(work / "OTHER.OUT", "another user's reply\r\n");
    write_file(work / "OTHER.ASK", "OTHER\r\nSOMEONE\r\nD\r\n");
    const auto parent_before = files_in(parent.path());

    std::vector<std::string> keys = {
        "7",     "..",   ".",    "...",   "a.b",         "\xE9\xFF\x80",
        "/",     "\\",   "../P", "..\\P", "A/B",         "/tmp/Q",
        "",      "LO",   "*",    "?",     "[K]",         "K\t1",
        "\x01",  "%s%n", "~",    "-",     "QELTRA.REP.", "ERROR.L",
        "OTHER", "$HOME"};
    // Too long for a file name, and as long as one may be.
    keys.emplace_back(300, 'K');
    keys.emplace_back(251, 'L');
    const std::string callers[] = {"U", "../C", "/", "", "\xE9", "A B"};
    const std::string requests[] = {"M",
                                    "1 1 2 3 N",
                                    "2 ../x 2 3 W",
                                    "3 /etc 2 3 S",
                                    "1.5 \\X \xF0 ..",
                                    "4 0 7 0 E",
                                    "5 1 2",
                                    "Y",
                                    "D",
                                    "1 40.5 -74",
                                    "2 51 " + std::string(300, '9'),
                                    "Y",
                                    "D",
                                    "Q",
                                    "I",
                                    "H",
                                    "?",
                                    "C IO91WM",
                                    "C ../../X",
                                    "C",
                                    "L 42 21.5 71 3.7",
                                    "L",
                                    "L 1E39 0 0 0",
                                    "1E400",
                                    "X /",
                                    ""};
    std::size_t runs = 0;
    for (const std::string& typed_key : keys) {
        const std::string key = key_of(typed_key);
        const std::string own[] = {key + ".OUT", key + ".ASK", "ERROR.LOG"};
        const auto is_own = [&](const std::string& name) {
            return name == own[0] || name == own[1] || name == own[2];
        };
        for (const std::string& request : requests) {
            const std::string command =
                "@" + typed_key + " [" + callers[runs % std::size(callers)] + "] *" + request;
            SCOPED_TRACE(command);
            ++runs;
            const auto before = files_in(work);
            const ProgramResult result = run_program(QELTRA_PROGRAM, {command}, work);
            ASSERT_TRUE(result.exit_status == 0 || result.exit_status == 1)
                << result.exit_status << " " << result.standard_error;
            const auto after = files_in(work);
            for (const auto& [name, content] : after) {
                const auto old = before.find(name);
                if (old == before.end() || old->second != content) {
                    EXPECT_TRUE(is_own(name)) << "wrote " << name;
                }
            }
            for (const auto& [name, content] : before) {
                if (after.count(name) == 0) {
                    EXPECT_TRUE(is_own(name) && name != "ERROR.LOG") << "deleted " << name;
                }
            }
            if (before.count("ERROR.LOG") != 0) {
                EXPECT_EQ(after.at("ERROR.LOG").rfind(before.at("ERROR.LOG"), 0), 0U)
                    << "the log was changed, not appended to";
            }
            ASSERT_EQ(files_in(parent.path()), parent_before);
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

}  // namespace
}  // namespace qeltra::test
