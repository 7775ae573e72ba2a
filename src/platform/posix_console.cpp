// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix_console.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <charconv>
#include <string>

#include "platform/best_effort_write.h"

namespace qeltra {

namespace {

// How long a terminal may take to report its cursor; one that never answers costs no more.
constexpr int REPORT_TIMEOUT_MS = 200;

// Asks the terminal for its cursor with the standard report request, ESC [ 6 n, answered by
// ESC [ row ; column R. The terminal is put in non-canonical mode without echo meanwhile.
bool query_cursor(CursorPosition& position) {
    // The controlling terminal is opened by name, so the query works even when standard input is
    // redirected.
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
    // With both at zero a read returns at once with whatever is there; the waiting is left to poll
    // below.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(tty, TCSANOW, &raw);
    best_effort_write(tty, "\x1b[6n");

    std::string answer;
    pollfd wait{tty, POLLIN, 0};
    // The timeout starts anew for each byte, and the size limit ends the loop when other input
    // arrives without an R.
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
    // The order matters: back() needs a non-empty answer, which a found start guarantees. A
    // missing start makes the search for the semicolon fail too.
    if (start == std::string::npos || semicolon == std::string::npos || answer.back() != 'R') {
        return false;
    }
    CursorPosition read;
    const char* text = answer.data();
    // For ESC [ 12;40R the semicolon is at 4, so the row is read from 2 up to 4 and the column
    // from 5 up to the R at 7.
    const auto row = std::from_chars(text + start + 2, text + semicolon, read.row);
    const auto column =
        std::from_chars(text + semicolon + 1, text + answer.size() - 1, read.column);
    if (row.ec != std::errc() || column.ec != std::errc() || read.row < 1 || read.column < 1) {
        return false;
    }
    position = read;
    return true;
}

}  // namespace

// Standard output alone decides; when it is redirected, no escape sequence or bell is written into
// it.
PosixConsole::PosixConsole() : is_terminal_(::isatty(STDOUT_FILENO) == 1) {}

std::optional<CursorPosition> PosixConsole::cursor() {
    CursorPosition position;
    if (is_terminal_ && query_cursor(position)) {
        return position;
    }
    return std::nullopt;
}

void PosixConsole::move_cursor(CursorPosition position) {
    if (is_terminal_) {
        best_effort_write(STDOUT_FILENO, "\x1b[" + std::to_string(position.row) + ';' +
                                             std::to_string(position.column) + 'H');
    }
}

void PosixConsole::clear_screen() {
    if (is_terminal_) {
        // This sequence erases the screen but leaves the cursor where it is; move_cursor has to
        // place it.
        best_effort_write(STDOUT_FILENO, "\x1b[2J");
    }
}

void PosixConsole::bell() {
    if (is_terminal_) {
        best_effort_write(STDOUT_FILENO, "\a");
    }
}

void PosixConsole::write_line(std::string_view text) {
    const std::string line = std::string(text) + '\n';
    // Without a terminal the line goes to standard error, which keeps redirected output free of
    // it.
    best_effort_write(is_terminal_ ? STDOUT_FILENO : STDERR_FILENO, line);
}

}  // namespace qeltra
