// SPDX-License-Identifier: GPL-3.0-or-later
// Running the built program as the host does: one process per request, in a directory.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "process/process.h"

namespace qeltra::test {

// A fresh, empty working directory, removed with everything in it at the end of its scope.
class WorkingDirectory {
  public:
    WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    ~WorkingDirectory();
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct ProgramResult {
    int exit_status = -1;  // -1 when the program did not exit normally (a signal)
    std::string standard_error;
};

// A run that has been started and not yet finished; its standard error is captured.
using StartedProgram = process::Process;

// A run still going after this long is ended, with whatever it started, so a hang fails the
// test at once.
inline constexpr unsigned RUN_TIME_LIMIT_SECONDS = 30;

// The words that start `program` with the arguments: in a cross build whose tests run under an
// emulator (qemu-user), the emulator comes first, since this machine cannot start the program
// by itself.
std::vector<std::string> command_words(const std::string& program,
                                       const std::vector<std::string>& arguments);

// Starts `program` with the arguments in `directory`, with no input and output to the null
// device. On Windows the arguments are written on the command line as they are, one blank
// between them, as a host that passes several words does.
StartedProgram start_program(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory);
// Reads what a started run writes to standard error until it has ended: its exit status (-1
// when it did not exit by itself) and that text.
ProgramResult finish_program(StartedProgram& run);
// Starts the program and finishes it.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory);

// The bytes of a file's name, as the program names its files: on Windows in the ANSI code page
// (a std::filesystem name there is UTF-8).
std::string file_name_of(const std::filesystem::path& file);

// Name and content of every file in a directory (not descending into subdirectories).
std::map<std::string, std::string> files_in(const std::filesystem::path& directory);

// The lines of a text whose lines end with CR LF; a last piece without one is given with
// NO_LINE_END after it, so that a test sees the missing line end.
inline constexpr std::string_view NO_LINE_END = "<no line end>";
std::vector<std::string> crlf_lines(const std::string& text);

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& content);

}  // namespace qeltra::test
