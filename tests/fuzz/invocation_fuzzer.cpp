// SPDX-License-Identifier: GPL-3.0-or-later
// Command lines of any bytes: the scans must always give an invocation of the documented shape,
// and the only failure is the refusal of a key that names another directory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "fuzz_check.h"
#include "run/invocation.h"

namespace {

using qeltra::Invocation;

std::string upper_cased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// The key as the host's users are told it is found, worked out without the scanner: what
// stands between the first "@" and the first blank of the line, other "@" left out. A line
// whose first blank comes before its first "@" has no key.
std::string expected_key(std::string_view line) {
    const std::string_view head = line.substr(0, line.find(' '));
    const auto at = head.find('@');
    std::string key;
    if (at != std::string_view::npos) {
        for (const char c : head.substr(at + 1)) {
            if (c != '@') {
                key += c;
            }
        }
    }
    return key.empty() ? std::string(qeltra::DEFAULT_SESSION_KEY) : key;
}

bool has_lower_case(std::string_view text) {
    return text.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos;
}

void check_invocation(const Invocation& run, std::string_view line) {
    FUZZ_CHECK(run.command_line == line, line);
    FUZZ_CHECK(!run.session_key.empty(), line);
    FUZZ_CHECK(run.session_key == expected_key(line), run.session_key);
    FUZZ_CHECK(run.session_key.find_first_of(" @") == std::string::npos, run.session_key);
    FUZZ_CHECK(run.session_file_name == run.session_key + ".ASK", run.session_file_name);
    FUZZ_CHECK(run.reply_file_name == run.session_key + ".OUT", run.reply_file_name);

    FUZZ_CHECK(run.caller.find_first_of("[]") == std::string::npos, run.caller);
    FUZZ_CHECK(run.caller.empty() || (run.caller.front() != ' ' && run.caller.back() != ' '),
               run.caller);

    FUZZ_CHECK(run.verb.find_first_of(" *") == std::string::npos, run.verb);
    FUZZ_CHECK(!has_lower_case(run.verb), run.verb);

    bool ended = false;
    for (const std::string& word : run.arg_words) {
        // Words are taken in order: once one is missing, so are all after it.
        FUZZ_CHECK(!ended || word.empty(), word);
        ended = word.empty();
        for (const char c : word) {
            FUZZ_CHECK(static_cast<unsigned char>(c) > ' ', word);
        }
        FUZZ_CHECK(!has_lower_case(word), word);
    }
}

void check_parse(std::string_view text) {
    const std::string line = upper_cased(text);
    const bool is_request =
        line.find('*') != std::string::npos && line.find('@') != std::string::npos;
    const bool bad_key = expected_key(line).find_first_of("/\\") != std::string::npos;
    try {
        qeltra::Invocation invocation;
        const bool parsed = qeltra::parse_invocation(text, invocation);
        FUZZ_CHECK(parsed == is_request, line);
        FUZZ_CHECK(!(is_request && bad_key), line);
        if (parsed) {
            check_invocation(invocation, line);
        }
    } catch (const qeltra::RunError& error) {
        FUZZ_CHECK(error.code() == qeltra::BAD_FILE_NAME, line);
        FUZZ_CHECK(is_request && bad_key, line);
    }
}

// The same bytes as process arguments (split at NUL, which no argument can hold).
void check_command_text(std::string_view bytes) {
    const std::vector<std::string> arguments = qeltra::fuzz::process_arguments(bytes);
    std::vector<const char*> argv;
    std::string joined;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
        if (argv.size() > 2) {
            joined += ' ';
        }
        if (argv.size() > 1) {
            joined += argument;
        }
    }
    const std::string text = qeltra::command_text_of(static_cast<int>(argv.size()), argv.data());
    FUZZ_CHECK(text.find_first_of("\r\n") == std::string::npos, text);
    FUZZ_CHECK(text.empty() || text.front() != ' ', text);
    const auto first = joined.find_first_not_of(' ');
    const std::string_view rest =
        first == std::string::npos ? std::string_view() : std::string_view(joined).substr(first);
    FUZZ_CHECK(rest.substr(0, text.size()) == text, text);
    // Cut at the first line end, or not cut at all.
    FUZZ_CHECK(text.size() == rest.size() || rest[text.size()] == '\r' || rest[text.size()] == '\n',
               text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_parse(bytes);
    check_command_text(bytes);
    return 0;
}
