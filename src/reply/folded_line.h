// SPDX-License-Identifier: GPL-3.0-or-later
// A line that repeats what the user typed: one line in a reply of the established layout, and
// in a compact reply as many as keep each within the compact width.
#pragma once

#include <cstddef>
#include <string_view>

#include "reply/reply_writer.h"

namespace qeltra {

// No line of the program's own texts in a compact reply is wider.
inline constexpr std::size_t COMPACT_LINE_WIDTH = 79;

// Writes a whole line into the open reply. In a compact reply a line over COMPACT_LINE_WIDTH
// goes on over the next lines: broken at the blank after the last "; " or ": " that leaves the
// line within the width, so that what is wrong and what to type instead stand one on each line;
// without one at the last blank that does; without any blank at the width itself.
void write_folded_line(ReplyWriter& reply, std::string_view line);

}  // namespace qeltra
