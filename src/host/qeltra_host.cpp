// qeltra-host: plays the BBS for qeltra, so that a sysop or user can try it from a terminal or a
// script. Every "BR ..." line runs qeltra once, exactly as the BBS would, and shows the reply.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

#include "build_settings.h"

namespace {

constexpr std::string_view HINT =
    "Type BR followed by a command (e.g. BR L 42 21.5 71 3.7), or quit.";
constexpr std::string_view BLANKS = " \t";
// The exit status of a child that could not start qeltra, as a shell reports a command not found.
constexpr int EXEC_FAILED = 127;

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
        const auto equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const ValueOption* option = nullptr;
        for (const auto& candidate : value_options) {
            if (candidate.name == name) {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            return usage_error("unknown option '" + std::string(arg) + "'");
        }
        if (equals != std::string_view::npos) {
            *option->value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            *option->value = argv[++i];
        } else {
            option->value->clear();
        }
        // An empty key, caller or path would only make qeltra fail in a less obvious way.
        if (option->value->empty()) {
            return usage_error("missing value for " + std::string(name));
        }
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
              << (error == EEXIST ? "a file of that name is in the way" : std::strerror(error))
              << '\n';
    return false;
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    auto start = text.find_first_not_of(BLANKS);
    while (start != std::string_view::npos) {
        const auto end = text.find_first_of(BLANKS, start);
        words.emplace_back(text.substr(start, end - start));
        start = text.find_first_not_of(BLANKS, end);
    }
    return words;
}

bool equals_ignoring_case(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i]) {
            return false;
        }
    }
    return true;
}

// Runs qeltra without a shell, so nothing in the user's line is interpreted. Returns the wait
// status, or nothing when no child could be started.
std::optional<int> run_program(const std::string& program, const std::string& dir,
                               std::vector<std::string> args) {
    std::vector<char*> child_argv;
    for (auto& arg : args) {
        child_argv.push_back(arg.data());
    }
    child_argv.push_back(nullptr);

    std::cout.flush();  // the reply must not overtake what is already printed
    const pid_t pid = fork();
    if (pid < 0) {
        std::cerr << "qeltra-host: cannot start qeltra: " << std::strerror(errno) << '\n';
        return std::nullopt;
    }
    if (pid == 0) {
        // Input lines are meant for the host; a BBS gives the program nothing to read either.
        const int null_input = open("/dev/null", O_RDONLY);
        if (null_input >= 0) {
            dup2(null_input, STDIN_FILENO);
            close(null_input);
        }
        if (chdir(dir.c_str()) != 0) {
            std::fprintf(stderr, "qeltra-host: cannot enter %s: %s\n", dir.c_str(),
                         std::strerror(errno));
        } else {
            execv(program.c_str(), child_argv.data());
            std::fprintf(stderr, "qeltra-host: cannot run %s: %s\n", program.c_str(),
                         std::strerror(errno));
        }
        _exit(EXEC_FAILED);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::cerr << "qeltra-host: lost qeltra: " << std::strerror(errno) << '\n';
            return std::nullopt;
        }
    }
    return status;
}

void run_command(const Options& options, const std::string& program,
                 const std::vector<std::string>& words) {
    std::vector<std::string> args = {program, "@" + options.key, "[" + options.caller + "]",
                                     "*" + (words.size() > 1 ? words[1] : std::string())};
    args.insert(args.end(), words.begin() + std::min<std::size_t>(words.size(), 2), words.end());

    // A reply left over from an earlier command must not pass for this one's.
    const std::string reply_path = options.dir + "/" + options.key + ".OUT";
    std::remove(reply_path.c_str());

    const auto status = run_program(program, options.dir, std::move(args));

    std::ifstream reply_file(reply_path, std::ios::binary);
    if (reply_file) {
        const std::string reply{std::istreambuf_iterator<char>(reply_file),
                                std::istreambuf_iterator<char>()};
        std::cout << reply;
        if (!reply.empty() && reply.back() != '\n') {
            std::cout << '\n';  // keep the status line and the prompt on lines of their own
        }
    } else {
        std::cout << "(no reply file)\n";
    }
    if (status && WIFEXITED(*status) && WEXITSTATUS(*status) != 0) {
        std::cout << "(qeltra exited with status " << WEXITSTATUS(*status) << ")\n";
    } else if (status && WIFSIGNALED(*status)) {
        std::cout << "(qeltra killed by signal " << WTERMSIG(*status) << ")\n";
    }
    std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto exit_status = parse_options(argc, argv, options)) {
        return *exit_status;
    }
    const std::string program = resolve_program(options.program, argc > 0 ? argv[0] : "");
    if (!ensure_directory(options.dir)) {
        return 1;
    }

    // Piped input gets no banner and no prompts, so the output is just the replies.
    const bool interactive = isatty(STDIN_FILENO) == 1;
    if (interactive) {
        std::cout << "qeltra-host " << qeltra::VERSION << " - " << HINT << '\n';
    }
    std::string line;
    while (true) {
        if (interactive) {
            std::cout << "BBS> " << std::flush;
        }
        if (!std::getline(std::cin, line)) {
            if (interactive) {
                std::cout << '\n';
            }
            break;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto words = split_words(line);
        if (words.empty()) {
            continue;
        }
        if (words.size() == 1 && equals_ignoring_case(words[0], "QUIT")) {
            break;
        }
        if (equals_ignoring_case(words[0], "BR")) {
            run_command(options, program, words);
        } else {
            std::cout << HINT << '\n';
        }
    }
    return 0;
}
