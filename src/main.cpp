// qeltra: one request from the BBS host per run, answered into KEY.OUT.
#include <unistd.h>

#include <string_view>

#include "build_settings.h"
#include "failure/run_error.h"
#include "platform/posix_file_system.h"
#include "platform/terminal_console.h"
#include "request/dispatcher.h"
#include "request/invocation.h"
#include "request/run.h"

namespace {

constexpr std::string_view USAGE =
    "usage: qeltra @KEY [CALLER] *VERB [WORD ...]\n"
    "Answers one BR request of a BBS user into KEY.OUT in the working directory;\n"
    "KEY.ASK keeps the user's entries between runs. See qeltra(1).\n";

void write_out(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The run's steps, from remembering the cursor to the end of the reply.
void run_request(qeltra::Run& run, int argc, const char* const* argv) {
    using namespace qeltra;
    remember_cursor(run);
    auto invocation = parse_invocation(command_text_of(argc, argv));
    if (invocation) {
        run.invocation = std::move(*invocation);
        remove_old_reply(run.invocation, run.files);
        CommandDispatcher::dispatch_verb(run);
    }
    end_run(run);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        write_out(STDOUT_FILENO, USAGE);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        write_out(STDOUT_FILENO, "qeltra " + std::string(qeltra::VERSION) + "\n");
        return 0;
    }
    if (argc < 2) {
        write_out(STDERR_FILENO, USAGE);
        return 2;
    }

    qeltra::PosixFileSystem files;
    qeltra::TerminalConsole console;
    qeltra::Run run(files, console);
    try {
        run_request(run, argc, argv);
        return 0;
    } catch (const qeltra::RunError& error) {
        // The run ends here, keeping what was written; the full error trap takes over later.
        try {
            qeltra::end_run(run);
        } catch (const qeltra::RunError&) {
        }
        return 1;
    }
}
