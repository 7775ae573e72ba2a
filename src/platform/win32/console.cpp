// SPDX-License-Identifier: GPL-3.0-or-later
// The console of a process on Windows: a console window on standard output, or none.
#include <windows.h>

#include <string>

#include "platform/native_platform.h"

namespace qeltra {

namespace {

// Writes all of the bytes as they are; the console is a courtesy, so a lost line must not stop
// the run.
void write_all(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                        nullptr) == 0 ||
            written == 0) {
            return;
        }
        bytes.remove_prefix(written);
    }
}

class Win32Console final : public Console {
  public:
    Win32Console();
    std::optional<CursorPosition> cursor() override;
    void move_cursor(CursorPosition position) override;
    void clear_screen() override;
    void bell() override;
    void write_line(std::string_view text) override;

  private:
    HANDLE output_;  // the standard output handle
    bool is_console_;
};

}  // namespace

Win32Console::Win32Console() : output_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
    DWORD mode = 0;
    is_console_ = output_ != nullptr && output_ != INVALID_HANDLE_VALUE &&
                  ::GetConsoleMode(output_, &mode) != 0;
}

// Rows and columns count from 1 within the visible window, as on a terminal.
std::optional<CursorPosition> Win32Console::cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!is_console_ || ::GetConsoleScreenBufferInfo(output_, &info) == 0) {
        return std::nullopt;
    }
    return CursorPosition{info.dwCursorPosition.Y - info.srWindow.Top + 1,
                          info.dwCursorPosition.X - info.srWindow.Left + 1};
}

void Win32Console::move_cursor(CursorPosition position) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!is_console_ || ::GetConsoleScreenBufferInfo(output_, &info) == 0) {
        return;
    }
    const COORD at{static_cast<SHORT>(info.srWindow.Left + position.column - 1),
                   static_cast<SHORT>(info.srWindow.Top + position.row - 1)};
    ::SetConsoleCursorPosition(output_, at);
}

// Blanks the visible window, as a terminal clears its screen; the cursor stays.
void Win32Console::clear_screen() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!is_console_ || ::GetConsoleScreenBufferInfo(output_, &info) == 0) {
        return;
    }
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const auto width = static_cast<DWORD>(columns);
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
        const COORD start{info.srWindow.Left, row};
        DWORD done = 0;
        ::FillConsoleOutputCharacterA(output_, ' ', width, start, &done);
        ::FillConsoleOutputAttribute(output_, info.wAttributes, width, start, &done);
    }
}

void Win32Console::bell() {
    if (is_console_) {
        write_all(output_, "\a");
    }
}

void Win32Console::write_line(std::string_view text) {
    if (is_console_) {
        write_all(output_, std::string(text) + "\r\n");
    } else {
        write_all(::GetStdHandle(STD_ERROR_HANDLE), std::string(text) + '\n');
    }
}

std::unique_ptr<Console> native_console() {
    return std::make_unique<Win32Console>();
}

}  // namespace qeltra
