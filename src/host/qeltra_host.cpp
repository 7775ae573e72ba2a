// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra-host: plays the BBS for qeltra, so that a sysop or user can try it from a terminal or a
// script. Every "BR ..." line runs qeltra once, exactly as the BBS would, and shows the reply.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#if QELTRA_LINE_EDITING
#include <editline/readline.h>
#endif

#include "base/run_error.h"
#include "build_settings.h"
#include "process/process.h"
#include "request_line/request_line.h"
#include "run/invocation.h"
#include "text/command_options.h"
#include "text/letter_case.h"
#include "text/words.h"

namespace {

constexpr std::string_view HINT =
    "Type BR followed by a command (e.g. BR L 42 21.5 71 3.7), or quit.";
constexpr const char* PROMPT = "BBS> ";
// A run takes milliseconds; one still going after this long is stuck, and is stopped.
constexpr std::chrono::seconds RUN_TIME_LIMIT{60};

struct Options {
    std::string dir = "qeltra-work";
    std::string key = "1";
    std::string caller = "N0CALL";
    std::string program;  // empty: the qeltra beside this executable
};

void print_usage(std::ostream& out) {
    out << "Usage: qeltra-host [OPTION]...\n"
           "Plays the BBS for qeltra: reads lines from standard input, runs qeltra for every\n"
           "\"BR <command>\" line and prints its reply file. \"quit\" or end of input stops.\n"
           "Input that is not a terminal is echoed after the prompt, as a transcript.\n"
           "\n"
           "  --dir DIR       working directory of qeltra, created when absent\n"
           "                  (default: qeltra-work)\n"
           "  --key KEY       reply file key: qeltra writes KEY.OUT (default: 1)\n"
           "  --caller CALL   call sign of the caller (default: N0CALL)\n"
           "  --program PATH  qeltra executable (default: qeltra beside qeltra-host)\n"
           "  --help          show this help and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "Options take their value as \"--dir DIR\" or \"--dir=DIR\".\n";
}

int usage_error(const std::string& message) {
    std::cerr << "qeltra-host: " << message << '\n';
    print_usage(std::cerr);
    return 2;
}

// Returns the exit status when the program should stop right away (help, version, bad usage).
std::optional<int> parse_options(int argc, char** argv, Options& options) {
    struct ValueOption {
        std::string_view name;
        std::string* value;
    };
    const ValueOption value_options[] = {{"--dir", &options.dir},
                                         {"--key", &options.key},
                                         {"--caller", &options.caller},
                                         {"--program", &options.program}};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            print_usage(std::cout);
            return 0;
        }
        if (arg == "--version") {
            std::cout << "qeltra-host " << qeltra::VERSION << '\n';
            return 0;
        }
        const qeltra::OptionArgument given = qeltra::option_argument(arg);
        const ValueOption* option = nullptr;
        for (const auto& candidate : value_options) {
            if (candidate.name == given.name) {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            return usage_error("unknown option '" + std::string(arg) + "'");
        }
        const auto value = qeltra::option_value(given, argc, argv, i);
        // An empty key, caller or path would only make qeltra fail in a less obvious way.
        if (!value || value->empty()) {
            return usage_error("missing value for " + std::string(given.name));
        }
        *option->value = *value;
    }
    return std::nullopt;
}

// The child changes into the working directory, so a relative path must not depend on it.
std::string resolve_program(const std::string& given, const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path program = given;
    if (program.empty()) {
        fs::path self = fs::read_symlink("/proc/self/exe", error);
        if (error) {
            self = argv0;
        }
        program = self.parent_path() / "qeltra";
    }
    const fs::path absolute = fs::absolute(program, error);
    return error ? program.string() : absolute.string();
}

// The system's text for an errno value (strerror is not thread-safe; this is).
std::string error_text(int error) {
    return std::generic_category().message(error);
}

// A program that cannot be run would only fail the same way for every line.
bool check_program(const std::string& program, bool is_default) {
    struct stat status {};
    std::string problem;
    if (stat(program.c_str(), &status) != 0 || access(program.c_str(), X_OK) != 0) {
        problem = error_text(errno);
    } else if (!S_ISREG(status.st_mode)) {
        problem = "not a file";
    }
    if (problem.empty()) {
        return true;
    }
    std::cerr << "qeltra-host: cannot run " << program << ": " << problem << '\n';
    if (is_default) {
        std::cerr
            << "qeltra-host: that is the qeltra beside qeltra-host; --program names another\n";
    }
    return false;
}

bool ensure_directory(const std::string& dir) {
    if (mkdir(dir.c_str(), 0777) == 0) {
        return true;
    }
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && stat(dir.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return true;
    }
    std::cerr << "qeltra-host: cannot create working directory " << dir << ": "
              << (error == EEXIST ? "a file of that name is in the way" : error_text(error))
              << '\n';
    return false;
}

// Runs qeltra without a shell, so nothing in the user's line is interpreted, and with nothing to
// read: input lines are meant for the host, and a BBS gives the program nothing to read either.
// What it writes to the console goes to the host's own; a failure to run it is said there too.
qeltra::process::Result run_program(const std::string& program, const std::string& dir,
                                    std::vector<std::string> args) {
    qeltra::process::Command command;
    command.program = program;
    command.arguments = std::move(args);
    command.directory = dir;
    command.output = qeltra::process::Output::inherited;
    command.error = qeltra::process::Output::inherited;
    command.time_limit = RUN_TIME_LIMIT;
    std::cout.flush();  // the reply must not overtake what is already printed
    qeltra::process::Result result = qeltra::process::run(command);
    if (!result.failure.empty()) {
        std::cerr << "qeltra-host: " << result.failure << '\n';
    }
    return result;
}

// The reply file that qeltra writes for these arguments, found by qeltra's own reading of the
// command line (the key upper-cased, cut at a blank, LO when empty); nothing when the run has no
// reply file to write, as for a key naming another directory, which qeltra refuses.
std::optional<std::string> reply_file_of(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const auto& arg : args) {
        argv.push_back(arg.c_str());
    }
    try {
        qeltra::Invocation invocation;
        if (qeltra::parse_invocation(
                qeltra::command_text_of(static_cast<int>(argv.size()), argv.data()), invocation)) {
            return invocation.reply_file_name;
        }
    } catch (const qeltra::RunError&) {
        // The key that qeltra refuses before it touches any file.
    }
    return std::nullopt;
}

void run_command(const Options& options, const std::string& program,
                 const std::vector<std::string>& words) {
    // The words after BR: the verb first.
    const std::vector<std::string> request(words.begin() + 1, words.end());
    std::vector<std::string> args = {program};
    const auto request_args =
        qeltra::request_line::request_arguments(options.key, options.caller, request);
    args.insert(args.end(), request_args.begin(), request_args.end());

    // A reply left over from an earlier command must not pass for this one's.
    const auto reply_name = reply_file_of(args);
    const std::string reply_path = options.dir + "/" + reply_name.value_or(std::string());
    if (reply_name) {
        static_cast<void>(std::remove(reply_path.c_str()));  // none there is as good
    }

    const auto result = run_program(program, options.dir, std::move(args));

    std::ifstream reply_file;
    if (reply_name) {
        reply_file.open(reply_path, std::ios::binary);
    }
    if (reply_file.is_open()) {
        const std::string reply{std::istreambuf_iterator<char>(reply_file),
                                std::istreambuf_iterator<char>()};
        std::cout << reply;
        if (!reply.empty() && reply.back() != '\n') {
            std::cout << '\n';  // keep the status line and the prompt on lines of their own
        }
    } else {
        std::cout << "(no reply file)\n";
    }
    using qeltra::process::Ending;
    if (result.ending == Ending::exited && result.code != 0) {
        std::cout << "(qeltra exited with status " << result.code << ")\n";
    } else if (result.ending == Ending::signalled) {
        std::cout << "(qeltra killed by signal " << result.code << ")\n";
    } else if (result.ending == Ending::timed_out) {
        std::cout << "(qeltra took longer than " << RUN_TIME_LIMIT.count()
                  << " s and was stopped)\n";
    }
    std::cout.flush();
}

// Reads the next input line; false at the end of the input. At a terminal the prompt comes
// first, with line editing and history where the host was built with them.
bool read_line(bool interactive, std::string& line) {
#if QELTRA_LINE_EDITING
    if (interactive) {
        std::cout.flush();
        char* text = readline(PROMPT);
        if (text == nullptr) {
            return false;
        }
        line = text;
        if (!qeltra::split_words(line).empty()) {
            add_history(text);
        }
        std::free(text);  // readline's line comes from malloc
        return true;
    }
#else
    if (interactive) {
        std::cout << PROMPT << std::flush;
    }
#endif
    return static_cast<bool>(std::getline(std::cin, line));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto exit_status = parse_options(argc, argv, options)) {
        return *exit_status;
    }
    const std::string program = resolve_program(options.program, argc > 0 ? argv[0] : "");
    if (!check_program(program, options.program.empty()) || !ensure_directory(options.dir)) {
        return 1;
    }

    // At a terminal the user sees what they type after the prompt; other input is echoed after
    // it, so that the output reads as the same transcript.
    const bool interactive = isatty(STDIN_FILENO) == 1;
    if (interactive) {
        std::cout << "qeltra-host " << qeltra::VERSION << " - " << HINT << '\n';
    }
    std::string line;
    while (read_line(interactive, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto words = qeltra::split_words(line);
        if (words.empty()) {
            continue;
        }
        if (!interactive) {
            std::cout << PROMPT << line << '\n';
        }
        if (words.size() == 1 && qeltra::equals_ignoring_case(words[0], "QUIT")) {
            return 0;
        }
        if (qeltra::equals_ignoring_case(words[0], "BR")) {
            run_command(options, program, words);
        } else {
            std::cout << HINT << '\n';
        }
    }
    if (interactive) {
        std::cout << '\n';
    }
    return 0;
}
