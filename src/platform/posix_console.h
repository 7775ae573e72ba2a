// SPDX-License-Identifier: GPL-3.0-or-later
// The console of a real process on a POSIX system: a terminal on standard output, or none.
//
// Without a terminal (the normal case under a BBS host) no terminal control is done at all:
// lines go to standard error and nothing waits for an answer. Every write is a
// best_effort_write: the console is a courtesy, and a lost line must not stop the run.
#pragma once

#include "platform/console.h"

namespace qeltra {

class PosixConsole final : public Console {
  public:
    PosixConsole();
    std::optional<CursorPosition> cursor() override;
    void move_cursor(CursorPosition position) override;
    void clear_screen() override;
    void bell() override;
    void write_line(std::string_view text) override;

  private:
    bool is_terminal_;
};

}  // namespace qeltra
