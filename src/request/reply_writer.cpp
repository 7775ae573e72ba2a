#include "request/reply_writer.h"

#include <charconv>
#include <cmath>
#include <string>

namespace qeltra {

namespace {

// Significant digits shown, and digits of the expansion they are rounded from.
constexpr int SHOWN_DIGITS = 7;
constexpr int EXPANDED_DIGITS = 16;
// Largest exponent (of the last digit) and digit count written without the exponent form.
constexpr int PLAIN_LIMIT = 7;
// Output is held and written in pieces of about this size, so that a long help file is
// copied through a bounded buffer with few system calls.
constexpr std::size_t FLUSH_SIZE = 1 << 16;
constexpr std::size_t INITIAL_RESERVE = 4096;

// The digits of |x| rounded to SHOWN_DIGITS, trailing zeros dropped, and the decimal exponent
// of the last digit.
struct Digits {
    std::string digits;
    int exponent;
};

Digits shown_digits(double magnitude) {
    if (magnitude == 0) {
        return {"0", 0};
    }
    // d.ddddddddddddddde±XX: exactly EXPANDED_DIGITS significant digits, correctly rounded.
    char expansion[32];
    const auto result = std::to_chars(expansion, expansion + sizeof expansion, magnitude,
                                      std::chars_format::scientific, EXPANDED_DIGITS - 1);
    const std::string_view text(expansion, static_cast<std::size_t>(result.ptr - expansion));
    const std::size_t e_at = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e_at + (text[e_at + 1] == '+' ? 2 : 1), result.ptr, exponent);

    std::string digits;
    digits += text[0];
    digits.append(text.substr(2, SHOWN_DIGITS - 1));
    // Half up on the eighth digit; a carry through 9999999 adds a power of ten.
    if (text[SHOWN_DIGITS + 1] >= '5') {
        int at = SHOWN_DIGITS - 1;
        while (at >= 0 && digits[static_cast<std::size_t>(at)] == '9') {
            digits[static_cast<std::size_t>(at--)] = '0';
        }
        if (at < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(at)];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    return {digits, exponent - static_cast<int>(digits.size()) + 1};
}

}  // namespace

std::string real_text(Real x) {
    std::string text = std::signbit(x) && x != 0 ? "-" : " ";
    if (std::isnan(x) || std::isinf(x)) {
        // No stored Real is ever one of these; show them plainly rather than as digits.
        return text + (std::isnan(x) ? "NaN" : "Inf");
    }
    const auto [digits, exponent] = shown_digits(std::fabs(static_cast<double>(x)));
    const int n = static_cast<int>(digits.size());
    const int point = n + exponent;  // digits before the decimal point
    if (std::abs(exponent) <= PLAIN_LIMIT && point <= PLAIN_LIMIT) {
        if (point <= 0) {
            text += '.';
            text.append(static_cast<std::size_t>(-point), '0');
            text += digits;
        } else if (point < n) {
            text.append(digits, 0, static_cast<std::size_t>(point));
            text += '.';
            text.append(digits, static_cast<std::size_t>(point));
        } else {
            text += digits;
            text.append(static_cast<std::size_t>(exponent), '0');
        }
        return text;
    }
    text += digits[0];
    if (n > 1) {
        text += '.';
        text.append(digits, 1);
    }
    const int first_exponent = point - 1;
    text += first_exponent < 0 ? "E-" : "E+";
    const std::string exponent_digits = std::to_string(std::abs(first_exponent));
    if (exponent_digits.size() < 2) {
        text += '0';
    }
    text += exponent_digits;
    return text;
}

std::string integer_text(std::int16_t n) {
    std::string text = n < 0 ? "-" : " ";
    text += std::to_string(std::abs(static_cast<int>(n)));
    return text;
}

ReplyWriter::~ReplyWriter() = default;

void ReplyWriter::open_reply(const std::string& name) {
    close_reply();
    file_ = files_.create(name);
    column_ = 0;
    // Most replies fit: one allocation for the whole reply.
    pending_.reserve(INITIAL_RESERVE);
}

void ReplyWriter::write_text(std::string_view text) {
    // Only what follows the last carriage return counts for the column.
    const auto last_cr = text.rfind('\r');
    if (last_cr != std::string_view::npos) {
        column_ = 0;
        text_counted(text.substr(last_cr + 1));
    } else {
        text_counted(text);
    }
    hold(text);
}

void ReplyWriter::write_line(std::string_view text) {
    // A line end sets the column back to 0 whatever the line held, so nothing is counted.
    hold(text);
    hold(CRLF);
    column_ = 0;
}

void ReplyWriter::text_counted(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= ' ') {
            ++column_;
        }
    }
}

void ReplyWriter::hold(std::string_view bytes) {
    pending_.append(bytes);
    if (pending_.size() >= FLUSH_SIZE) {
        flush();
    }
}

void ReplyWriter::write_number(std::string_view text) {
    write_text(text);
    write_text(" ");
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
    if (file_ != nullptr && !pending_.empty()) {
        // Drop the held bytes first: after a failed write the trap closes the file again,
        // and must not write the same bytes twice.
        const std::string bytes = std::move(pending_);
        pending_.clear();
        file_->write(bytes);
    }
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
