// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts the bytes a host sends into lines. A line ends with CR, LF, CR LF or CR NUL (each counts
// once), so every host's and client's habit gives the same lines. A line longer than the limit
// is not kept: its bytes up to its end are dropped and it comes out as one overlong line. Where
// a user types straight into the connection (a telnet client with nothing between), BS and DEL
// erase the character before them.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace qeltra::gateway {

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

}  // namespace qeltra::gateway
