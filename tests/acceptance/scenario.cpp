#include "scenario.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qeltra::testing {

// The Windows versions of the directory and the processes are in scenario_win32.cpp.
#ifndef _WIN32
WorkingDirectory::WorkingDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qeltra-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

#endif

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> command_words(const std::string& program,
                                       const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    std::istringstream emulator(QELTRA_EMULATOR);
    for (std::string word; emulator >> word;) {
        words.push_back(word);
    }
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

#ifndef _WIN32
std::string file_name_of(const std::filesystem::path& file) {
    return file.filename().string();
}

StartedProgram start_program(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory) {
    std::vector<std::string> copies = command_words(program, arguments);
    std::vector<char*> argv;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const std::string where = directory.string();

    int error_pipe[2];
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        const int null_device = ::open("/dev/null", O_RDWR);
        ::dup2(null_device, STDIN_FILENO);
        ::dup2(null_device, STDOUT_FILENO);
        ::dup2(error_pipe[1], STDERR_FILENO);
        if (::chdir(where.c_str()) != 0) {
            ::_exit(126);
        }
        ::alarm(RUN_TIME_LIMIT_SECONDS);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(error_pipe[1]);
    return {child, error_pipe[0]};
}

std::string read_standard_error(StartedProgram& run) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(run.standard_error, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(run.standard_error);
    run.standard_error = -1;
    return text;
}

int wait_for(StartedProgram& run) {
    int status = 0;
    while (::waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory) {
    StartedProgram run = start_program(program, arguments, directory);
    ProgramResult result;
    result.standard_error = read_standard_error(run);
    result.exit_status = wait_for(run);
    return result;
}

std::map<std::string, std::string> files_in(const std::filesystem::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        files[file_name_of(entry.path())] =
            entry.is_regular_file() ? read_file(entry.path()) : std::string("<directory>");
    }
    return files;
}

std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    if (at != text.size()) {
        lines.push_back(text.substr(at) + std::string(NO_LINE_END));
    }
    return lines;
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace qeltra::testing
