// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes a host sends, cut into lines, with telnet negotiation taken out.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace qeltra::gateway {

// Cuts the bytes a host sends into lines. A line ends with CR, LF, CR LF or CR NUL (each counts
// once), so every host's and client's habit gives the same lines. A line longer than the limit
// is not kept: its bytes up to its end are dropped and it comes out as one overlong line. Where
// a user types straight into the connection (a telnet client with nothing between), BS and DEL
// erase the character before them.

struct Line {
    std::string text;
    bool overlong = false;  // text is empty then
};

class LineSplitter {
  public:
    explicit LineSplitter(std::size_t max_length, bool erase_backspaces = false)
        : max_length_(max_length), erase_backspaces_(erase_backspaces) {}

    void feed(std::string_view bytes);
    // Ends the input: a last line without an end still counts.
    void finish();

    bool has_line() const { return !lines_.empty(); }
    Line take_line();

  private:
    void end_line();

    std::size_t max_length_;
    bool erase_backspaces_;
    std::string current_;
    bool overlong_ = false;
    bool after_cr_ = false;
    std::deque<Line> lines_;
};

// Takes telnet option negotiation (IAC sequences) out of the bytes a TCP client sends, so that
// none of it is ever read as text. Sequences may be split across reads. The client's "erase
// character" command comes out as a BS.
class TelnetFilter {
  public:
    // Appends the data bytes of `input` to `text`.
    void filter(std::string_view input, std::string& text);

  private:
    enum class State {
        Data,
        Command,           // after IAC
        Option,            // after IAC WILL, WONT, DO or DONT: one option byte follows
        Subnegotiation,    // after IAC SB: everything up to IAC SE
        SubnegotiationIac  // IAC inside a subnegotiation
    };
    State state_ = State::Data;
};

// `text` with every 255 byte doubled, as a telnet client needs to read it as data.
std::string telnet_escaped(std::string_view text);

// A connection's bytes in, as lines: telnet negotiation taken out where the host may send it
// (`telnet`), then cut into lines. The same for a connection the listener holds before its
// call sign and for the session that takes it over, with what has come after that line.
class LineReader {
  public:
    LineReader(std::size_t max_length, bool telnet) : lines_(max_length, telnet), telnet_(telnet) {}

    void feed(std::string_view bytes);
    // Ends the input: a last line without an end still counts.
    void finish() { lines_.finish(); }
    [[nodiscard]] bool has_line() const { return lines_.has_line(); }
    Line take_line() { return lines_.take_line(); }

  private:
    LineSplitter lines_;
    TelnetFilter filter_;
    bool telnet_;
};

}  // namespace qeltra::gateway
