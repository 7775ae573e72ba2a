// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/characters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qeltra {
namespace {

using namespace std::string_view_literals;

// Compares each character class with a written-out list of its members, over all 256 byte values,
// so a byte wrongly let in fails just as one left out does. The lists below are the reference and
// are joined where a class is a union of two.
constexpr std::string_view DIGITS = "0123456789";
constexpr std::string_view UPPER = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view LOWER = "abcdefghijklmnopqrstuvwxyz";
// The sv suffix keeps all 32 bytes; without it the length would be taken up to the first NUL,
// which is the first byte, and the list would be empty.
constexpr std::string_view C0_CONTROLS =
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"sv;
constexpr std::string_view PRINTABLE =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    "abcdefghijklmnopqrstuvwxyz{|}~";

// Copies both parts into strings first, as two views cannot be added with +.
std::string joined(std::string_view a, std::string_view b) {
    return std::string(a) + std::string(b);
}

// Every byte, 8-bit ones and NUL included, is in a class exactly when its list has it.
TEST(Characters, EachClassIsItsListOfBytes) {
    struct Class {
        const char* name;
        bool (*is_in)(char);
        std::string members;
    };
    const Class classes[] = {
        {"digit", is_digit, std::string(DIGITS)},
        {"upper-case letter", is_upper_letter, std::string(UPPER)},
        {"lower-case letter", is_lower_letter, std::string(LOWER)},
        {"letter", is_letter, joined(UPPER, LOWER)},
        {"upper-case letter or digit", is_upper_letter_or_digit, joined(UPPER, DIGITS)},
        {"blank", is_blank, " \t"},
        {"blank or NUL", is_blank_or_nul, std::string(" \t\0"sv)},
        {"blank or carriage return", is_blank_or_carriage_return, " \t\r"},
        {"blank or line end", is_blank_or_line_end, " \t\r\n"},
        {"C0 control", is_c0_control, std::string(C0_CONTROLS)},
        {"printable", is_printable, std::string(PRINTABLE)},
    };
    for (const Class& c : classes) {
        // The counter is an int because a char could not count past 255 to end the loop.
        for (int byte = 0; byte <= 255; ++byte) {
            // Where char is signed, bytes from 128 on become negative here, so the classes are
            // tried with negative values too.
            const char character = static_cast<char>(byte);
            EXPECT_EQ(c.is_in(character), c.members.find(character) != std::string::npos)
                << c.name << ", byte " << byte;
        }
    }
}

}  // namespace
}  // namespace qeltra
