// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/line_reading.h"

#include <utility>

namespace qeltra::gateway {

namespace {

// Turns a connection's raw bytes into finished lines in two stages. LineReader sends telnet input
// through TelnetFilter, which drops the commands, and passes the remaining text to LineSplitter,
// which queues lines until they are taken; other input goes straight to the splitter. Both stages
// keep their state between calls, so a command or a line ending may be split across reads. An
// erase command becomes a backspace in the filter, and the splitter then applies it to the current
// line.
constexpr char BACKSPACE = '\b';
constexpr char DELETE = '\x7f';

}  // namespace

void LineSplitter::feed(std::string_view bytes) {
    for (const char c : bytes) {
        // CR ends the line at once, and this flag covers just the one byte after it, even in a
        // later call: "a\r" then "\nb" gives "a" once, while "\r\r" gives two lines.
        if (after_cr_) {
            after_cr_ = false;
            if (c == '\n' || c == '\0') {
                continue;  // the second half of CR LF or CR NUL
            }
        }
        if (c == '\r' || c == '\n') {
            after_cr_ = c == '\r';
            end_line();
        } else if (erase_backspaces_ && (c == BACKSPACE || c == DELETE)) {
            // Erasing at the start of a line does nothing, and a line already overlong stays so
            // however much is erased.
            if (!current_.empty() && !overlong_) {
                current_.pop_back();
            }
        } else if (current_.size() < max_length_) {
            current_ += c;
        } else {
            // With a limit of 5, the fifth byte is kept and the sixth marks the line; what was
            // kept is dropped in end_line().
            overlong_ = true;
        }
    }
}

void LineSplitter::finish() {
    if (!current_.empty() || overlong_) {
        end_line();
    }
}

void LineSplitter::end_line() {
    if (overlong_) {
        lines_.push_back(Line{std::string(), true});
    } else {
        lines_.push_back(Line{std::move(current_), false});
    }
    // A moved-from string has no guaranteed content, so it is cleared before the next line.
    current_.clear();
    overlong_ = false;
}

Line LineSplitter::take_line() {
    // The queue must not be empty: check has_line() first.
    Line line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

namespace {

// The telnet command bytes (RFC 854).
constexpr unsigned char IAC = 255;
constexpr unsigned char SB = 250;
constexpr unsigned char SE = 240;
constexpr unsigned char WILL = 251;  // WILL, WONT, DO and DONT are 251 to 254
constexpr unsigned char DONT = 254;
constexpr unsigned char EC = 247;  // erase character

}  // namespace

void TelnetFilter::filter(std::string_view input, std::string& text) {
    for (const char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        switch (state_) {
            case State::Data:
                if (byte == IAC) {
                    state_ = State::Command;
                } else {
                    text += c;
                }
                break;
            case State::Command:
                if (byte == IAC) {
                    text += c;  // an escaped 255 is a data byte
                    state_ = State::Data;
                } else if (byte == SB) {
                    state_ = State::Subnegotiation;
                } else if (byte >= WILL && byte <= DONT) {
                    state_ = State::Option;
                } else if (byte == EC) {
                    text += '\b';
                    state_ = State::Data;
                } else {
                    state_ = State::Data;  // a two-byte command such as NOP or AYT
                }
                break;
            case State::Option:
                // The option byte is dropped whatever its value, so a 255 here does not start a
                // new command.
                state_ = State::Data;
                break;
            case State::Subnegotiation:
                if (byte == IAC) {
                    state_ = State::SubnegotiationIac;
                }
                break;
            case State::SubnegotiationIac:
                // Any byte but SE returns to the subnegotiation, so in 255 250 1 255 255 240 the
                // doubled 255 is content and the 240 does not end it.
                state_ = byte == SE ? State::Data : State::Subnegotiation;
                break;
        }
    }
}

std::string telnet_escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        escaped += c;
        if (static_cast<unsigned char>(c) == IAC) {
            escaped += c;
        }
    }
    return escaped;
}

void LineReader::feed(std::string_view bytes) {
    if (!telnet_) {
        lines_.feed(bytes);
        return;
    }
    std::string text;
    filter_.filter(bytes, text);
    lines_.feed(text);
}

}  // namespace qeltra::gateway
