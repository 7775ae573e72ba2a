// SPDX-License-Identifier: GPL-3.0-or-later
// The console of a process on a POSIX system: a terminal on standard output, or none. Every
// write is a best_effort_write.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <charconv>
#include <string>

#include "platform/best_effort_write.h"
#include "platform/native_platform.h"

namespace qeltra {

namespace {

// How long a terminal may take to report its cursor; one that never answers costs no more.
constexpr int REPORT_TIMEOUT_MS = 200;

// Asks the terminal for its cursor with the standard report request, ESC [ 6 n, answered by
// ESC [ row ; column R. The terminal is put in non-canonical mode without echo meanwhile.
bool query_cursor(CursorPosition& position) {
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        return false;
    }
    termios saved{};
    if (::tcgetattr(tty, &saved) != 0) {
        ::close(tty);
        return false;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(tty, TCSANOW, &raw);
    best_effort_write(tty, "\x1b[6n");

    std::string answer;
    pollfd wait{tty, POLLIN, 0};
    while (answer.size() < 32 && ::poll(&wait, 1, REPORT_TIMEOUT_MS) > 0) {
        char c;
        if (::read(tty, &c, 1) != 1) {
            break;
        }
        answer += c;
        if (c == 'R') {
            break;
        }
    }
    ::tcsetattr(tty, TCSANOW, &saved);
    ::close(tty);

    const auto start = answer.find("\x1b[");
    const auto semicolon = answer.find(';', start);
    if (start == std::string::npos || semicolon == std::string::npos || answer.back() != 'R') {
        return false;
    }
    CursorPosition read;
    const char* text = answer.data();
    const auto row = std::from_chars(text + start + 2, text + semicolon, read.row);
    const auto column =
        std::from_chars(text + semicolon + 1, text + answer.size() - 1, read.column);
    if (row.ec != std::errc() || column.ec != std::errc() || read.row < 1 || read.column < 1) {
        return false;
    }
    position = read;
    return true;
}

class PosixConsole final : public Console {
  public:
    PosixConsole() : is_terminal_(::isatty(STDOUT_FILENO) == 1) {}

    std::optional<CursorPosition> cursor() override {
        CursorPosition position;
        if (is_terminal_ && query_cursor(position)) {
            return position;
        }
        return std::nullopt;
    }

    void move_cursor(CursorPosition position) override {
        if (is_terminal_) {
            best_effort_write(STDOUT_FILENO, "\x1b[" + std::to_string(position.row) + ';' +
                                                 std::to_string(position.column) + 'H');
        }
    }

    void clear_screen() override {
        if (is_terminal_) {
            best_effort_write(STDOUT_FILENO, "\x1b[2J");
        }
    }

    void bell() override {
        if (is_terminal_) {
            best_effort_write(STDOUT_FILENO, "\a");
        }
    }

    void write_line(std::string_view text) override {
        const std::string line = std::string(text) + '\n';
        best_effort_write(is_terminal_ ? STDOUT_FILENO : STDERR_FILENO, line);
    }

  private:
    bool is_terminal_;
};

}  // namespace

std::unique_ptr<Console> native_console() {
    return std::make_unique<PosixConsole>();
}

}  // namespace qeltra
