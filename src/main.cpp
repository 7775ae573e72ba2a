// qeltra: one request from the BBS host per run, answered into KEY.OUT.
#include <unistd.h>

#include <string>
#include <string_view>

#include "build_options.h"
#include "build_settings.h"
#include "platform/posix_file_system.h"
#include "platform/terminal_console.h"
#include "program/request.h"
#include "run/invocation.h"
#include "run/run.h"

namespace {

constexpr std::string_view USAGE =
    "usage: qeltra @KEY [CALLER] *VERB [WORD ...]\n"
    "Answers one BR request of a BBS user into KEY.OUT in the working directory;\n"
    "KEY.ASK keeps the user's entries between runs. See qeltra(1).\n";
constexpr int USAGE_STATUS = 2;

void write_out(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        write_out(STDOUT_FILENO, USAGE);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        write_out(STDOUT_FILENO, "qeltra " + std::string(qeltra::VERSION) + "\n");
        write_out(STDOUT_FILENO, std::string(qeltra::BUILD_OPTIONS_LINE) + "\n");
        return 0;
    }
    if (argc < 2) {
        write_out(STDERR_FILENO, USAGE);
        return USAGE_STATUS;
    }
    qeltra::PosixFileSystem files;
    qeltra::TerminalConsole console;
    qeltra::Run run(files, console);
    return qeltra::run_request(run, qeltra::command_text_of(argc, argv));
}
