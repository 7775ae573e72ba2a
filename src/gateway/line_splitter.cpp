// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/line_splitter.h"

#include <utility>

namespace qeltra::gateway {

namespace {

// Turns bytes that arrive in pieces of any size into a queue of lines: feed() keeps the unfinished
// line and its flags from one call to the next, and end_line() queues the line and resets them.
constexpr char BACKSPACE = '\b';
constexpr char DELETE = '\x7f';

}  // namespace

void LineSplitter::feed(std::string_view bytes) {
    for (const char c : bytes) {
        // The flag outlives the call, so a CR ending one read and the LF starting the next still
        // make one line end.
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
            // Once a line is overlong, erasing no longer shortens it.
            if (!current_.empty() && !overlong_) {
                current_.pop_back();
            }
        } else if (current_.size() < max_length_) {
            current_ += c;
        } else {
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
    current_.clear();
    overlong_ = false;
}

// Call only when has_line() is true: front() of an empty deque is undefined.
Line LineSplitter::take_line() {
    Line line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

}  // namespace qeltra::gateway
