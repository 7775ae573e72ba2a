// SPDX-License-Identifier: GPL-3.0-or-later
// The text console the program runs on: the cursor it puts back, and the line of a failure.
#pragma once

#include <optional>
#include <string_view>

namespace qeltra {

struct CursorPosition {
    int row = 1;  // counted from 1
    int column = 1;
};

class Console {
  public:
    virtual ~Console() = default;
    // Where the cursor stands; nullopt when there is no terminal or it does not tell.
    virtual std::optional<CursorPosition> cursor() = 0;
    virtual void move_cursor(CursorPosition position) = 0;
    virtual void clear_screen() = 0;
    virtual void bell() = 0;
    virtual void write_line(std::string_view text) = 0;
};

}  // namespace qeltra
