#include "gateway/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <system_error>

namespace qeltra::gateway {

void prepare_process(const Options& options) {
    umask(options.umask);
    (void)std::signal(SIGPIPE, SIG_IGN);
}

bool offers_mode(Mode /*mode*/) {
    return true;
}

std::string program_beside_gateway() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("/usr/bin/qeltra") : (self.parent_path() / "qeltra").string();
}

std::string default_directory() {
    return std::string(DEFAULT_DIRECTORY);
}

bool is_absolute_path(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

StreamHandle standard_input() {
    return STDIN_FILENO;
}

StreamHandle standard_output() {
    return STDOUT_FILENO;
}

}  // namespace qeltra::gateway
