// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/invocation.h"

#include "base/run_error.h"
#include "request_line/request_line.h"
#include "text/characters.h"
#include "text/letter_case.h"

namespace qeltra {

namespace {

std::string_view trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The scans of the command line; `at` is the shared position, left at size() at the end.
class LineScanner {
  public:
    explicit LineScanner(std::string_view line) : line_(line) {}

    // What follows the first "@" up to the first blank of the line; further "@" are dropped.
    std::string session_key() { return std::string(trim_blanks(field('@', ' ', false))); }

    // What follows the first "[" up to the next "]"; further "[" are dropped.
    std::string caller() { return std::string(trim_blanks(field('[', ']', false))); }

    // What follows the first "*" up to the next blank after it; further "*" are dropped.
    std::string verb() { return field('*', ' ', true); }

    // The next word: printable characters up to a blank; control characters are passed over
    // without ending the word, so their neighbours join.
    void word(std::string& word) {
        for (; at_ < line_.size(); ++at_) {
            const char c = line_[at_];
            if (c == ' ') {
                if (!word.empty()) {
                    break;
                }
            } else if (!is_c0_control(c)) {
                word += c;
            }
        }
    }

  private:
    // The text between the first `open` and the next `close` from the scan position, further
    // `open` left out; the scan stops on the `close`, or at the end of the line. Unless
    // `close_after_open`, a `close` before any `open` stops the scan too, leaving the field
    // empty.
    std::string field(char open, char close, bool close_after_open) {
        constexpr auto npos = std::string_view::npos;
        std::size_t open_at = npos;
        std::size_t end = npos;
        if (close_after_open) {
            open_at = line_.find(open, at_);
            end = open_at == npos ? npos : line_.find(close, open_at + 1);
        } else {
            end = line_.find(close, at_);
            open_at = line_.substr(0, end).find(open, at_);
        }
        at_ = end == npos ? line_.size() : end;
        if (open_at == npos) {
            return {};
        }
        // Append the runs between further `open` characters.
        std::string text;
        std::string_view rest = line_.substr(open_at + 1, at_ - open_at - 1);
        for (auto next = rest.find(open); next != npos; next = rest.find(open)) {
            text.append(rest.substr(0, next));
            rest.remove_prefix(next + 1);
        }
        text.append(rest);
        return text;
    }

    std::string_view line_;
    std::size_t at_ = 0;
};

}  // namespace

std::string command_text_of(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += argv[i];
    }
    // Plain loops: the text is short, and find_first_of would look each character up in a set.
    std::size_t first = 0;
    while (first < text.size() && text[first] == ' ') {
        ++first;
    }
    std::size_t end = first;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
        ++end;
    }
    text.resize(end);
    text.erase(0, first);
    return text;
}

bool parse_invocation(std::string_view command_text, Invocation& invocation) {
    invocation.command_line = command_text;
    upper_case_letters(invocation.command_line);
    const std::string_view line = invocation.command_line;
    if (line.find('*') == std::string_view::npos || line.find('@') == std::string_view::npos) {
        return false;
    }

    LineScanner scan(line);
    invocation.session_key = scan.session_key();
    invocation.caller = scan.caller();
    invocation.verb = scan.verb();
    for (std::string& word : invocation.arg_words) {
        scan.word(word);
    }

    if (invocation.session_key.empty()) {
        invocation.session_key = DEFAULT_SESSION_KEY;
    }
    for (const char c : invocation.session_key) {
        if (c == '/' || c == '\\') {
            throw RunError(BAD_FILE_NAME);
        }
    }
    invocation.session_file_name = request_line::session_file_name(invocation.session_key);
    invocation.reply_file_name = request_line::reply_file_name(invocation.session_key);
    return true;
}

void remove_old_reply(const Invocation& invocation, FileSystem& files) {
    files.remove(invocation.reply_file_name);
}

}  // namespace qeltra
