// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a settings file, in the one syntax both of them follow: qeltra's QELTRA.CFG and
// the gateway's configuration file.
//
// A line is  name = value ; its end is LF or CR LF. A "#" at the start of a line or after a
// blank starts a comment, which runs to the end of the line; a line that is blank but for a
// comment says nothing. A UTF-8 byte-order mark at the start of the text (as some editors save
// it) is no part of the first line. Which names there are, what their values may be and what
// becomes of a line that cannot be used is each reader's own.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/characters.h"

namespace qeltra::settings_syntax {

inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

enum class LineKind {
    nothing,    // blank, or a comment only
    setting,    // name = value
    no_equals,  // something, but no "="
};

struct SettingsLine {
    std::size_t number = 0;  // counted from 1
    std::string_view text;   // the whole line, without its LF or CR LF
    LineKind kind = LineKind::nothing;
    std::string_view name;   // before the "=", without the blanks around it
    std::string_view value;  // after the "=", without the blanks around it or the comment
};

// Every run with a settings file reads it, so the reading is plain loops over the text: no copy
// of a line, no search for a set of characters. A blank around a name or a value, or before a
// comment, may be a carriage return too, so a stray one at the end of a line is no part of its
// value.
constexpr std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank_or_carriage_return(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank_or_carriage_return(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The line up to its comment.
constexpr std::string_view without_comment(std::string_view line) {
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '#' && (at == 0 || is_blank_or_carriage_return(line[at - 1]))) {
            return line.substr(0, at);
        }
    }
    return line;
}

// One line, `text` without its LF.
constexpr SettingsLine settings_line(std::string_view text, std::size_t number) {
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    SettingsLine line;
    line.number = number;
    line.text = text;
    const std::string_view content = trimmed(without_comment(text));
    if (content.empty()) {
        return line;
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        line.kind = LineKind::no_equals;
        return line;
    }
    line.kind = LineKind::setting;
    line.name = trimmed(content.substr(0, equals));
    line.value = trimmed(content.substr(equals + 1));
    return line;
}

// The lines of a file's text, one after another.
class SettingsLines {
  public:
    constexpr explicit SettingsLines(std::string_view text) : rest_(text) {
        if (rest_.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
            rest_.remove_prefix(BYTE_ORDER_MARK.size());
        }
    }

    // The next line into `line`; false after the last. A last line without an end is a line;
    // an empty text has none.
    constexpr bool next(SettingsLine& line) {
        if (rest_.empty()) {
            return false;
        }
        const std::size_t end = rest_.find('\n');
        line = settings_line(rest_.substr(0, end), ++number_);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return true;
    }

  private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

}  // namespace qeltra::settings_syntax
