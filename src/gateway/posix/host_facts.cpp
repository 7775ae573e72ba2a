// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX half of host_facts.h.
#include "gateway/system/host_facts.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "gateway/posix/posix_files.h"

namespace qeltra::gateway {

bool offers_host_modes() {
    return true;
}
std::vector<std::string> command_line_arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

bool stops_at_start_problems() {
    return false;
}

// The error_code overload keeps a failed read of the link from throwing; the fixed path under
// /usr/bin is returned instead. A gateway running as /opt/q/qeltra-gateway gives /opt/q/qeltra.
std::string program_beside_gateway() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("/usr/bin/qeltra") : (self.parent_path() / "qeltra").string();
}

std::string default_directory() {
    return "/var/lib/qeltra";
}

bool is_absolute_path(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string_view default_config_file() {
    return "/etc/qeltra-gateway.conf";
}

std::string_view program_fix() {
    return "install qeltra or name it with --program";
}

// stat follows symbolic links, so a link to a program counts, while a directory fails S_ISREG
// although it has execute bits. Any one of the three execute bits is enough.
bool can_run(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::vector<std::string> settings_check_arguments(const std::string& directory) {
    return {"--check-settings", directory};
}

std::vector<std::string> index_preparation_arguments(const std::string& directory) {
    return {"--prepare", directory};
}

// The slash is added unconditionally: "/a" and "b" give "/a/b", and "/a/" gives "/a//b", which
// names the same file.
std::string path_in(const std::string& folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

// The system log's socket, where syslog(3) sends its lines.
constexpr const char* SYSTEM_LOG_SOCKET = "/dev/log";

bool system_log_reachable() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy stops one byte short of the zero-filled array, so the path stays terminated.
    std::string_view(SYSTEM_LOG_SOCKET).copy(address.sun_path, sizeof address.sun_path - 1);
    // A datagram socket first, a stream one when the log takes only those, as syslog(3) tries.
    for (const int type : {SOCK_DGRAM, SOCK_STREAM}) {
        // Closed at the end of each pass, so the probe leaves no connection open, and only after
        // errno has been looked at below.
        const posix::Descriptor socket_end(socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
        if (socket_end.get() < 0) {
            return false;
        }
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API's form
        if (connect(socket_end.get(), reinterpret_cast<const sockaddr*>(&address),
                    sizeof address) == 0) {
            return true;
        }
        // EPROTOTYPE means that the socket is there but of the other type, so the next type is
        // worth a try. Another error, such as ENOENT for a missing path, would be the same for
        // both.
        if (errno != EPROTOTYPE) {
            return false;
        }
    }
    return false;
}
}  // namespace qeltra::gateway
