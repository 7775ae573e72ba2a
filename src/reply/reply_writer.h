// SPDX-License-Identifier: GPL-3.0-or-later
// ReplyWriter: the reply file KEY.OUT and the layout of text and numbers in it.
//
// Every line ends with CR LF. Numbers bring their own blanks: a sign position in front ("-" or
// a blank) and one blank behind, so items of a line follow each other with no separator. A
// compact reply (the compact-replies setting) drops the blanks at the end of every line as it
// is written; the columns count as if they were there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/real.h"
#include "platform/file_system.h"

namespace qeltra {

inline constexpr std::string_view CRLF = "\r\n";
// Print zones start at columns 0, 14, 28, ...
inline constexpr int ZONE_WIDTH = 14;

// The layout of a Real: sign position, at most 7 significant digits (rounded half up from a
// 16-digit expansion), no zero before the point, no point for whole values, and the exponent
// form ("1.234568E+07") outside the plain range. No trailing blank.
std::string real_text(Real x);
// Sign position and decimal digits, no trailing blank: " 53", "-32768".
std::string integer_text(std::int16_t n);

class LineEnds;

class ReplyWriter {
  public:
    explicit ReplyWriter(FileSystem& files) : files_(files) {}
    ReplyWriter(const ReplyWriter&) = delete;
    ReplyWriter& operator=(const ReplyWriter&) = delete;
    ~ReplyWriter();

    // Creates the reply file anew (an existing one is emptied); compact: see above.
    void open_reply(const std::string& name, bool compact = false);
    void write_text(std::string_view text);
    void write_real(Real x) { write_number(real_text(x)); }
    void write_integer(std::int16_t n) { write_number(integer_text(n)); }
    void end_line() { write_text(CRLF); }
    void write_line(std::string_view text);
    // Each of the lines as write_line writes it: a whole text of fixed lines in one call.
    void write_lines(std::span<const std::string_view> lines) {
        for (const std::string_view line : lines) {
            write_line(line);
        }
    }
    // Blanks up to the next multiple of ZONE_WIDTH: 1 to 14 of them, 14 at a zone start.
    void next_zone();
    // Blanks up to the 1-based column n, after a line end when the line is already past it.
    void tab_to_column(int n);
    // Copies a text file line by line, lines ending as LineEnds says (platform/line_ends.h): a
    // last line without an end is a line too, and each line is written with CR LF. Runs of
    // whole lines are copied in one piece.
    void copy_lines(InputFile& file);
    // Writes out what is held and closes the file; does nothing when no reply is open.
    void close_reply();

    [[nodiscard]] bool is_open() const { return file_ != nullptr; }
    [[nodiscard]] int column() const { return column_; }
    [[nodiscard]] bool compact() const { return compact_; }

  private:
    void write_number(std::string_view text);
    // Adds the printable characters of a text without a carriage return to the column.
    void text_counted(std::string_view text);
    // Holds bytes for the file, without the blanks that end a line in a compact reply.
    void hold(std::string_view bytes) {
        if (compact_) {
            hold_without_trailing_blanks(bytes);
            return;
        }
        hold_bytes(bytes);
    }
    void hold_without_trailing_blanks(std::string_view bytes);
    // Holds the lines of a piece, whose line ends line_ends finds: with COMPACT without the
    // blanks that end each line (those of the piece's last line wait, as the next piece may
    // go on with it), with AS_CRLF each line end (CR LF, or a CR or LF alone) as CR LF, else
    // as it is. Lines that need no change are held together, in one piece. Returns where the
    // bytes after the piece's last line end begin: 0 for a piece without a line end, the size
    // of the piece for one that ends with one.
    template <bool COMPACT, bool AS_CRLF>
    std::size_t hold_lines(std::string_view piece, LineEnds& line_ends);
    // Holds the blanks a compact reply has held back, now that the line goes on after them.
    void hold_waiting_blanks();
    // A line end: the blanks held back are dropped, CR LF is held.
    void hold_line_end() {
        pending_blanks_ = 0;
        hold_bytes(CRLF);
    }
    // Holds bytes for the file, writing out what is held when the buffer is full.
    void hold_bytes(std::string_view bytes) {
        if (bytes.size() > buffer_.size() - held_) {
            hold_past_buffer(bytes);
            return;
        }
        held_ += bytes.copy(buffer_.data() + held_, bytes.size());
    }
    void hold_past_buffer(std::string_view bytes);
    void flush();

    FileSystem& files_;
    std::unique_ptr<OutputFile> file_;
    // Output is held here and written in pieces of this size, so that a reply is one write
    // and a long help file goes through a bounded buffer. Not cleared: only held_ bytes count.
    std::array<char, 1 << 16> buffer_;
    std::size_t held_ = 0;
    // Printable characters since the last CR, held in 8 bits like the column counter of a
    // console; only the zone separator and the column tab read it.
    std::uint8_t column_ = 0;
    bool compact_ = false;
    // In a compact reply, the blanks written since the last other character of the line: held
    // back until that character comes, dropped at the line's end.
    std::size_t pending_blanks_ = 0;
};

}  // namespace qeltra
