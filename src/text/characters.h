// SPDX-License-Identifier: GPL-3.0-or-later
// The classes of characters that text is read by, one function for each set of bytes. ASCII
// only: a byte of 0x80 or above is in none of them, whatever the locale (the C library's
// <cctype> answers by the locale, and takes no plain char).
#pragma once

namespace qeltra {

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool is_upper_letter(char c) {
    return c >= 'A' && c <= 'Z';
}

constexpr bool is_lower_letter(char c) {
    return c >= 'a' && c <= 'z';
}

constexpr bool is_letter(char c) {
    return is_upper_letter(c) || is_lower_letter(c);
}

// A character of a call sign as the program keeps one, upper case.
constexpr bool is_upper_letter_or_digit(char c) {
    return is_upper_letter(c) || is_digit(c);
}

// The space or the tab.
constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A blank or a NUL byte, which some terminals and nodes send after a carriage return.
constexpr bool is_blank_or_nul(char c) {
    return is_blank(c) || c == '\0';
}

// A blank or a carriage return: so a stray CR at the end of a line of a file counts as a blank.
constexpr bool is_blank_or_carriage_return(char c) {
    return is_blank(c) || c == '\r';
}

// A blank or a line end, LF or CR.
constexpr bool is_blank_or_line_end(char c) {
    return is_blank_or_carriage_return(c) || c == '\n';
}

// A control character of the C0 set, 0x00 to 0x1F: the bytes below the blank. DEL (0x7F) is
// not one of them.
constexpr bool is_c0_control(char c) {
    return static_cast<unsigned char>(c) < 0x20;
}

// A printable ASCII character, the blank to the tilde (0x20 to 0x7E).
constexpr bool is_printable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E;
}

}  // namespace qeltra
