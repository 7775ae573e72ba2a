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
        const char* stop = find_line_end(next_, end_);
        line.append(next_, stop);
        next_ = stop;
        if (next_ == end_) {
            continue;
        }
        if (*next_++ == '\r') {
            // CR LF is one line end; the LF may still be in the file.
            if (next_ == end_) {
                skip_lf_ = true;
            } else if (*next_ == '\n') {
                ++next_;
            }
        }
        return true;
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

// Refills the buffer; false at the end of the file. A LF right after a CR that ended the
// previous line belongs to that line end and is dropped here, even across refills.
bool BufferedInputFile::fill() {
    for (;;) {
        if (!fill_raw()) {
            return false;
        }
        if (skip_lf_ && *next_ == '\n') {
            ++next_;
        }
        skip_lf_ = false;
        if (next_ != end_) {
            return true;
        }
    }
}

}  // namespace qeltra
