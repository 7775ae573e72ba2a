// SPDX-License-Identifier: GPL-3.0-or-later
// A console for tests: remembers what was done to it, and reports a chosen cursor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace qeltra::test {

class RecordingConsole final : public Console {
  public:
    std::optional<CursorPosition> position;  // what cursor() reports
    std::vector<std::string> actions;        // "clear", "move R,C", "bell", "line TEXT"

    std::optional<CursorPosition> cursor() override { return position; }
    void move_cursor(CursorPosition to) override {
        actions.push_back("move " + std::to_string(to.row) + "," + std::to_string(to.column));
    }
    void clear_screen() override { actions.emplace_back("clear"); }
    void bell() override { actions.emplace_back("bell"); }
    void write_line(std::string_view text) override {
        actions.push_back("line " + std::string(text));
    }
};

}  // namespace qeltra::test
