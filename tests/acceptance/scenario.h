// Running the built program as the host does: one process per request, in a directory.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qeltra::testing {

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

// Runs `program` with the arguments in `directory`, with no input, and waits for it.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory);

// Name and content of every file in a directory (not descending into subdirectories).
std::map<std::string, std::string> files_in(const std::filesystem::path& directory);

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& content);

}  // namespace qeltra::testing
