// SPDX-License-Identifier: GPL-3.0-or-later
// An input file read in buffered pieces: the line rules of InputFile over any way of reading
// the next bytes.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/file_system.h"
#include "platform/line_ends.h"

namespace qeltra {

class BufferedInputFile : public InputFile {
  public:
    // The buffer fits a small file (a session file) whole, and a large one (a long help file)
    // in pieces of LARGEST_BUFFER.
    explicit BufferedInputFile(std::size_t expected_size);
    bool read_line(std::string& line) final;
    std::string_view read_bytes() final;

  protected:
    // Reads up to `size` next bytes of the file into `into`; 0 at its end. Throws on failure.
    virtual std::size_t read_some(char* into, std::size_t size) = 0;

  private:
    bool fill_raw();
    bool fill();

    static constexpr std::size_t SMALLEST_BUFFER = 256;
    static constexpr std::size_t LARGEST_BUFFER = 1 << 16;

    std::size_t size_;
    std::unique_ptr<char[]> buffer_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    LineEnds line_ends_;
};

}  // namespace qeltra
