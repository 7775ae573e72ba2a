#include "request/invocation.h"

#include "failure/run_error.h"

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
    std::string session_key() {
        std::string key;
        bool seen_at = false;
        for (; at_ < line_.size() && line_[at_] != ' '; ++at_) {
            if (line_[at_] == '@') {
                seen_at = true;
            } else if (seen_at) {
                key += line_[at_];
            }
        }
        return std::string(trim_blanks(key));
    }

    // What follows the first "[" up to the next "]"; further "[" are dropped.
    std::string caller() {
        std::string caller;
        bool seen_open = false;
        for (; at_ < line_.size() && line_[at_] != ']'; ++at_) {
            if (line_[at_] == '[') {
                seen_open = true;
            } else if (seen_open) {
                caller += line_[at_];
            }
        }
        return std::string(trim_blanks(caller));
    }

    // What follows the first "*" up to the next blank; further "*" are dropped.
    std::string verb() {
        std::string verb;
        bool seen_star = false;
        for (; at_ < line_.size(); ++at_) {
            const char c = line_[at_];
            if (c == '*') {
                seen_star = true;
            } else if (seen_star) {
                if (c == ' ') {
                    break;
                }
                verb += c;
            }
        }
        return verb;
    }

    // The next word: printable characters up to a blank; control characters are passed over
    // without ending the word, so their neighbours join.
    std::string word() {
        std::string word;
        for (; at_ < line_.size(); ++at_) {
            const auto c = static_cast<unsigned char>(line_[at_]);
            if (c > ' ') {
                word += static_cast<char>(c);
            } else if (c == ' ' && !word.empty()) {
                break;
            }
        }
        return word;
    }

  private:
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
    text.erase(0, text.find_first_not_of(' '));
    text.erase(std::min(text.find_first_of("\r\n"), text.size()));
    return text;
}

std::optional<Invocation> parse_invocation(std::string_view command_text) {
    Invocation run;
    run.command_line = command_text;
    for (char& c : run.command_line) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    const std::string_view line = run.command_line;
    if (line.find('*') == std::string_view::npos || line.find('@') == std::string_view::npos) {
        return std::nullopt;
    }

    LineScanner scan(line);
    run.session_key = scan.session_key();
    run.caller = scan.caller();
    run.verb = scan.verb();
    for (std::string& word : run.arg_words) {
        word = scan.word();
    }

    if (run.session_key.empty()) {
        run.session_key = DEFAULT_SESSION_KEY;
    }
    if (run.session_key.find_first_of("/\\") != std::string::npos) {
        throw RunError(BAD_FILE_NAME);
    }
    run.session_file_name = run.session_key + ".ASK";
    run.reply_file_name = run.session_key + ".OUT";
    return run;
}

void remove_old_reply(const Invocation& invocation, FileSystem& files) {
    if (files.exists(invocation.reply_file_name)) {
        files.remove(invocation.reply_file_name);
    }
}

}  // namespace qeltra
