// SPDX-License-Identifier: GPL-3.0-or-later
// The console of a real process on Windows: a console window on standard output, or none.
//
// Without a console (the normal case under a BBS host) no console control is done at all: lines
// go to standard error.
#pragma once

#include "platform/console.h"

namespace qeltra {

class Win32Console final : public Console {
  public:
    Win32Console();
    std::optional<CursorPosition> cursor() override;
    void move_cursor(CursorPosition position) override;
    void clear_screen() override;
    void bell() override;
    void write_line(std::string_view text) override;

  private:
    void* output_;  // the standard output handle
    bool is_console_;
};

}  // namespace qeltra
