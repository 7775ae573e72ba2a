// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/reply_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/line_ends.h"
#include "reply/decimal_expansion.h"
#include "text/characters.h"

namespace qeltra {

namespace {

// Significant digits shown, rounded from the EXPANDED_DIGITS of the decimal expansion.
constexpr int SHOWN_DIGITS = 7;
// Largest magnitude of the last digit's exponent, and largest count of digits before the point,
// written without the exponent form.
constexpr int PLAIN_LIMIT = 7;

// The digits of |x| rounded to SHOWN_DIGITS, trailing zeros dropped, and the decimal exponent
// of the last digit.
struct Digits {
    std::uint64_t digits;
    int count;
    int exponent;
};

Digits shown_digits(Real x) {
    if (x == 0) {
        return {0, 1, 0};
    }
    // Digits past the seventh of the 16 of the expansion: 10^9, and the eighth digit alone.
    constexpr std::uint64_t DROPPED = 1'000'000'000;
    constexpr std::uint64_t SEVEN_DIGITS_CARRY = 10'000'000;
    const DecimalExpansion expansion = expand_real(x);
    std::uint64_t digits = expansion.digits / DROPPED;
    int exponent = expansion.exponent;
    // Half up on the eighth digit; a carry through 9999999 adds a power of ten.
    if ((expansion.digits / (DROPPED / 10)) % 10 >= 5 && ++digits == SEVEN_DIGITS_CARRY) {
        digits /= 10;
        ++exponent;
    }
    int count = SHOWN_DIGITS;
    while (digits % 10 == 0) {
        digits /= 10;
        --count;
    }
    return {digits, count, exponent - count + 1};
}

// How many blanks end a line. Eight bytes are looked at in one step: a word of them XOR eight
// blanks has a zero byte for each blank, and the zero bytes at its end in memory, counted as
// bits from the word's last byte, are the blanks that end those eight.
std::size_t trailing_blanks(std::string_view line) {
    constexpr std::size_t WORD = sizeof(std::uint64_t);
    constexpr std::uint64_t EIGHT_BLANKS = 0x2020'2020'2020'2020;
    std::size_t kept = line.size();
    for (; kept >= WORD; kept -= WORD) {
        std::uint64_t word = 0;
        std::memcpy(&word, line.data() + kept - WORD, WORD);
        if (const std::uint64_t others = word ^ EIGHT_BLANKS; others != 0) {
            const int blank_bits = std::endian::native == std::endian::little
                                       ? std::countl_zero(others)
                                       : std::countr_zero(others);
            return line.size() - kept + static_cast<std::size_t>(blank_bits) / CHAR_BIT;
        }
    }
    while (kept > 0 && line[kept - 1] == ' ') {
        --kept;
    }
    return line.size() - kept;
}

}  // namespace

std::string real_text(Real x) {
    // The longest text: sign, 7 digits, point, "E+", 2 exponent digits.
    constexpr std::size_t LONGEST = 16;
    char text[LONGEST];
    char* out = text;
    *out++ = std::signbit(x) && x != 0 ? '-' : ' ';
    if (std::isnan(x) || std::isinf(x)) {
        // No stored Real is ever one of these; show them plainly rather than as digits.
        return std::string(text, 1) + (std::isnan(x) ? "NaN" : "Inf");
    }
    const Digits shown = shown_digits(x);
    char digits[SHOWN_DIGITS];
    std::to_chars(digits, digits + SHOWN_DIGITS, shown.digits);
    const int n = shown.count;
    const int exponent = shown.exponent;
    const int point = n + exponent;  // digits before the decimal point
    const auto put_digits = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            *out++ = digits[i];
        }
    };
    const auto put_zeros = [&](int count) {
        for (int i = 0; i < count; ++i) {
            *out++ = '0';
        }
    };
    if (std::abs(exponent) <= PLAIN_LIMIT && point <= PLAIN_LIMIT) {
        if (point <= 0) {
            *out++ = '.';
            put_zeros(-point);
            put_digits(0, n);
        } else if (point < n) {
            put_digits(0, point);
            *out++ = '.';
            put_digits(point, n);
        } else {
            put_digits(0, n);
            put_zeros(exponent);
        }
    } else {
        put_digits(0, 1);
        if (n > 1) {
            *out++ = '.';
            put_digits(1, n);
        }
        // The exponent of the first digit, in at least two digits (Reals reach 38 and -45).
        const int first_exponent = point - 1;
        *out++ = 'E';
        *out++ = first_exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(first_exponent);
        *out++ = static_cast<char>('0' + magnitude / 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
    }
    return {text, static_cast<std::size_t>(out - text)};
}

std::string integer_text(std::int16_t n) {
    std::string text = n < 0 ? "-" : " ";
    text += std::to_string(std::abs(static_cast<int>(n)));
    return text;
}

ReplyWriter::~ReplyWriter() = default;

void ReplyWriter::open_reply(const std::string& name, bool compact) {
    close_reply();
    file_ = files_.create(name);
    column_ = 0;
    compact_ = compact;
    pending_blanks_ = 0;
}

void ReplyWriter::hold_without_trailing_blanks(std::string_view bytes) {
    LineEnds line_ends;
    hold_lines<true, false>(bytes, line_ends);
}

template <bool COMPACT, bool AS_CRLF>
std::size_t ReplyWriter::hold_lines(std::string_view piece, LineEnds& line_ends) {
    // The bytes from run_start on are held in one piece once a line needs a change, or at the
    // end of the piece; a line needs one when it ends in blanks to drop or, with AS_CRLF, in
    // a lone CR or LF. So a help file whose lines need none is held in one copy, and otherwise
    // each line costs the search for its end and a look at the byte before it.
    std::size_t run_start = 0;
    std::size_t at = 0;  // the start of the line looked at
    while (true) {
        const LineEnds::End end = line_ends.find(piece, at);
        std::size_t kept = end.at;  // the end of what the line keeps
        if constexpr (COMPACT) {
            kept -= trailing_blanks(piece.substr(at, end.at - at));
            // Blanks wait only before the piece's first line, the one that may go on with them.
            if (pending_blanks_ > 0 && kept > at) {
                hold_waiting_blanks();
            }
        }
        if (end.at == piece.size()) {
            hold_bytes(piece.substr(run_start, kept - run_start));
            if constexpr (COMPACT) {
                pending_blanks_ += end.at - kept;
            }
            return at;
        }
        if constexpr (COMPACT) {
            pending_blanks_ = 0;
        }
        if (kept < end.at || (AS_CRLF && !end.is_crlf())) {
            hold_bytes(piece.substr(run_start, kept - run_start));
            if constexpr (AS_CRLF) {
                hold_bytes(CRLF);
                run_start = end.next;
            } else {
                run_start = end.at;
            }
        }
        at = end.next;
    }
}

void ReplyWriter::hold_waiting_blanks() {
    constexpr std::string_view BLANKS = "                                ";
    for (; pending_blanks_ > 0; pending_blanks_ -= std::min(pending_blanks_, BLANKS.size())) {
        hold_bytes(BLANKS.substr(0, std::min(pending_blanks_, BLANKS.size())));
    }
}

void ReplyWriter::write_text(std::string_view text) {
    // Only what follows the last carriage return counts for the column.
    std::string_view counted = text;
    if (const std::size_t cr = text.rfind('\r'); cr != std::string_view::npos) {
        column_ = 0;
        counted.remove_prefix(cr + 1);
    }
    text_counted(counted);
    hold(text);
}

void ReplyWriter::write_line(std::string_view text) {
    // A line end sets the column back to 0 whatever the line held, so nothing is counted.
    hold(text);
    hold_line_end();
    column_ = 0;
}

void ReplyWriter::text_counted(std::string_view text) {
    // Characters below the blank do not count; a plain count the compiler can vectorize.
    const auto controls = std::count_if(text.begin(), text.end(), is_c0_control);
    column_ = static_cast<std::uint8_t>(column_ + text.size() - static_cast<std::size_t>(controls));
}

void ReplyWriter::hold_past_buffer(std::string_view bytes) {
    flush();
    if (bytes.size() > buffer_.size()) {
        // Larger than the whole buffer: no point in copying it there first.
        if (file_ != nullptr) {
            file_->write(bytes);
        }
        return;
    }
    held_ = bytes.copy(buffer_.data(), bytes.size());
}

void ReplyWriter::write_number(std::string_view text) {
    // A number has no carriage return: every character counts for the column.
    column_ = static_cast<std::uint8_t>(column_ + text.size() + 1);
    hold(text);
    // The blank behind it waits in a compact reply, as any blank that may end the line does.
    if (compact_) {
        ++pending_blanks_;
        return;
    }
    hold_bytes(" ");
}

void ReplyWriter::next_zone() {
    write_text(std::string(static_cast<std::size_t>(ZONE_WIDTH - column_ % ZONE_WIDTH), ' '));
}

void ReplyWriter::tab_to_column(int n) {
    // Column numbers past the 8-bit counter wrap as the counter does.
    constexpr int COLUMN_WRAP = 255;
    n = n < 0 ? 0 : (n > COLUMN_WRAP ? n % COLUMN_WRAP : n);
    const int target = n == 0 ? 0 : n - 1;
    if (column_ > target) {
        end_line();
    }
    write_text(std::string(static_cast<std::size_t>(target - column_), ' '));
}

void ReplyWriter::flush() {
    if (file_ == nullptr || held_ == 0) {
        return;
    }
    // The held bytes are dropped even when the write fails: the trap closes the file again
    // and must not write them twice.
    const std::string_view held(buffer_.data(), held_);
    held_ = 0;
    file_->write(held);
}

void ReplyWriter::copy_lines(InputFile& file) {
    LineEnds line_ends;
    bool line_open = false;  // bytes written since the last line end
    for (std::string_view piece = file.read_bytes(); !piece.empty(); piece = file.read_bytes()) {
        piece = line_ends.start_piece(piece);
        const std::size_t last_line = compact_ ? hold_lines<true, true>(piece, line_ends)
                                               : hold_lines<false, true>(piece, line_ends);
        // A piece of only the LF of a CR LF leaves the line as the piece before left it.
        if (!piece.empty()) {
            line_open = last_line < piece.size();
        }
    }
    if (line_open) {
        hold_line_end();
    }
    column_ = 0;
}

void ReplyWriter::close_reply() {
    if (file_ == nullptr) {
        return;
    }
    flush();
    auto file = std::move(file_);
    file->close();
}

}  // namespace qeltra
