// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/buffered_input_file.h"

#include <algorithm>

namespace qeltra {

// Not cleared first: only what read_some has filled is looked at.
BufferedInputFile::BufferedInputFile(std::size_t expected_size)
    : size_(std::clamp<std::size_t>(expected_size + 1, SMALLEST_BUFFER, LARGEST_BUFFER)),
      buffer_(std::make_unique_for_overwrite<char[]>(size_)) {}

bool BufferedInputFile::read_line(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (next_ == end_ && !fill()) {
            return any;
        }
        any = true;
        // Take the run of ordinary bytes in one piece.
        const std::string_view rest(next_, static_cast<std::size_t>(end_ - next_));
        const LineEnds::End end = line_ends_.find(rest, 0);
        line.append(rest.substr(0, end.at));
        next_ += end.next;
        if (end.at < rest.size()) {
            return true;
        }
    }
}

std::string_view BufferedInputFile::read_bytes() {
    if (next_ == end_ && !fill_raw()) {
        return {};
    }
    const std::string_view bytes(next_, static_cast<std::size_t>(end_ - next_));
    next_ = end_;
    return bytes;
}

// Refills the buffer with the next bytes of the file; false at its end.
bool BufferedInputFile::fill_raw() {
    const std::size_t got = read_some(buffer_.get(), size_);
    next_ = buffer_.get();
    end_ = next_ + got;
    return got > 0;
}

// Refills the buffer; false at the end of the file. A LF that completes a CR LF begun in the
// buffer before is dropped here, even across refills.
bool BufferedInputFile::fill() {
    for (;;) {
        if (!fill_raw()) {
            return false;
        }
        next_ = line_ends_.start_piece({next_, static_cast<std::size_t>(end_ - next_)}).data();
        if (next_ != end_) {
            return true;
        }
    }
}

}  // namespace qeltra
