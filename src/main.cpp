// qeltra: one request from the BBS host per run, answered into KEY.OUT.
#include <unistd.h>

#include <string>
#include <string_view>

#include "build_options.h"
#include "build_settings.h"
#include "platform/best_effort_write.h"
#include "platform/command_line.h"
#include "platform/native_platform.h"
#include "program/request.h"
#include "run/invocation.h"
#include "run/run.h"

namespace {

// The brackets around CALLER are typed as they are, so they are quoted as a shell needs them.
constexpr std::string_view USAGE =
    "usage: qeltra @KEY '[CALLER]' *VERB WORD...\n"
    "example: qeltra @7 '[N0CALL]' '*L' 42 21.5 71 3.7\n"
    "Answers one BR request of a BBS user into KEY.OUT in the working directory: the caller\n"
    "between brackets, then what the user typed after BR, the verb after the asterisk and up\n"
    "to nine words. KEY.ASK keeps the user's entries between runs. See qeltra(1).\n";
constexpr int USAGE_STATUS = 2;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        qeltra::best_effort_write(STDOUT_FILENO, USAGE);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        // Both names of the version: the replies show the second.
        qeltra::best_effort_write(STDOUT_FILENO,
                                  "qeltra " + std::string(qeltra::VERSION) +
                                      " (replies: " + std::string(qeltra::REPLY_VERSION) + ")\n");
        qeltra::best_effort_write(STDOUT_FILENO, std::string(qeltra::BUILD_OPTIONS_LINE) + "\n");
        return 0;
    }
    if (argc < 2) {
        qeltra::best_effort_write(STDERR_FILENO, USAGE);
        return USAGE_STATUS;
    }
    qeltra::NativeFileSystem files;
    qeltra::NativeConsole console;
    qeltra::Run run(files, console);
    // Where the system keeps the line as the host wrote it (Windows), that line is the one
    // argument; the C runtime's splitting of it would lose blanks, tabs and quotes.
    if (const auto raw = qeltra::raw_command_text()) {
        const char* const whole_line[] = {argv[0], raw->c_str()};
        return qeltra::run_request(run, qeltra::command_text_of(2, whole_line));
    }
    return qeltra::run_request(run, qeltra::command_text_of(argc, argv));
}
