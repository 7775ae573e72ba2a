// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenario.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "process/program_on_path.h"

namespace qeltra::test {

// The Windows versions of the directory and the processes are in scenario_win32.cpp.
#ifndef _WIN32
WorkingDirectory::WorkingDirectory() {
    // mkdtemp writes the unique name over the six X's in place, so the pattern must be a writable
    // string, and path_ takes it only once the directory exists.
    std::string pattern = (std::filesystem::temp_directory_path() / "qeltra-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

#endif

WorkingDirectory::~WorkingDirectory() {
    // Both calls use the overloads that report through an error code, since an exception must not
    // leave a destructor. The owner's rights come first: in a directory made read-only, remove_all
    // could not delete the entries.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> command_words(const std::string& program,
                                       const std::vector<std::string>& arguments) {
    return emulated_words(QELTRA_EMULATOR, program, arguments);
}

#ifndef _WIN32
std::string file_name_of(const std::filesystem::path& file) {
    return file.filename().string();
}

#endif

StartedProgram start_program(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory) {
#ifdef _WIN32
    // A path from the build (/work/...) is made whole with the current drive.
    const std::vector<std::string> words =
        command_words(std::filesystem::absolute(program).string(), arguments);
    const std::string& path = words.front();
#else
    // The emulator is named as a command: found the way a shell finds one, since a run is
    // started by its path.
    const std::vector<std::string> words = command_words(program, arguments);
    // Only the path is looked up; the words stay as they are. A name that is not found is used as
    // the path itself.
    const std::string path = find_on_path(words.front()).value_or(words.front());
#endif
    process::Command command = command_of(path, words);
    command.directory = directory.string();
    command.output = process::Output::discarded;
    command.error = process::Output::captured;
    command.time_limit = std::chrono::seconds(RUN_TIME_LIMIT_SECONDS);
    return StartedProgram(command);
}

namespace {

ProgramResult program_result(process::Result ended) {
    ProgramResult result;
    // The code counts only for a run that exited. Any other ending gives -1, which a test
    // expecting 0 or 1 cannot take for an answer.
    result.exit_status =
        ended.ending == process::Ending::exited ? static_cast<int>(ended.code) : -1;
    result.standard_error = std::move(ended.error);
    return result;
}

}  // namespace

ProgramResult finish_program(StartedProgram& run) {
    process::Result ended = run.finish();
    // A run that never started throws instead of returning -1, which would look like a crash of
    // the program.
    if (ended.ending == process::Ending::not_started) {
        throw std::runtime_error(ended.failure);
    }
    return program_result(std::move(ended));
}

ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory) {
#ifdef _WIN32
    // Under wine, CreateProcess now and then fails with "Internal error" while many programs
    // start at once; a start that fails three times running is a real failure.
    for (int attempt = 1; attempt < 3; ++attempt) {
        // These two attempts call finish directly, so a failed start is seen without an exception.
        // The third, after the loop, goes through finish_program, which throws.
        StartedProgram run = start_program(program, arguments, directory);
        process::Result ended = run.finish();
        if (ended.ending != process::Ending::not_started) {
            return program_result(std::move(ended));
        }
    }
#endif
    StartedProgram run = start_program(program, arguments, directory);
    return finish_program(run);
}

std::map<std::string, std::string> files_in(const std::filesystem::path& directory) {
    std::map<std::string, std::string> files;
    // The iterator's order is unspecified; the map sorts by name, so two snapshots can be compared
    // with ==. A subdirectory shows as a fixed text, so its coming or going is noticed but not
    // changes inside it.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        files[file_name_of(entry.path())] =
            entry.is_regular_file() ? read_file(entry.path()) : std::string("<directory>");
    }
    return files;
}

std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // For "a\r\nb" the loop stores "a" and moves to 3; the size is 4, so "b" follows with the
    // mark. "a\r\n" ends with the position at its size and adds nothing, and an empty text gives
    // no lines.
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    if (at != text.size()) {
        lines.push_back(text.substr(at) + std::string(NO_LINE_END));
    }
    return lines;
}

std::string read_file(const std::filesystem::path& file) {
    // Binary mode keeps CR LF as it is on Windows. A file that cannot be opened gives an empty
    // string, just as an empty one does.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::filesystem::path& file, const std::string& content) {
    // The stream closes on return, so the content is written out before a program started next
    // reads it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace qeltra::test
