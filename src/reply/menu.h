// SPDX-License-Identifier: GPL-3.0-or-later
// The menu: the whole reply to a verb the program does not know, and in a shorter wording the
// trailer that ends the answers to BR C, BR G, BR L and BR Y.
#pragma once

#include "reply/reply_writer.h"

namespace qeltra {

// Writes the menu into the open reply; with the grid verbs it names BR G too.
void write_menu(ReplyWriter& reply, bool grid_verbs);
// Writes the trailer (the short menu and the title line) into the open reply; with the grid
// verbs it names BR G too. A compact reply gets one line that points to the menu instead.
void write_trailer(ReplyWriter& reply, bool grid_verbs);

}  // namespace qeltra
