// SPDX-License-Identifier: GPL-3.0-or-later
// The menu: the whole reply to a verb the program does not know, and in a shorter wording the
// trailer that ends the answers to BR C, BR G, BR L, BR S and BR Y.
#pragma once

#include "reply/reply_writer.h"

namespace qeltra {

// The verbs the sysop's settings add to the menu and the trailer, after BR C.
struct MenuVerbs {
    bool grid = false;  // BR G
    bool dx = false;    // BR S and BR P
};

// Writes the menu into the open reply, naming the verbs the settings add.
void write_menu(ReplyWriter& reply, MenuVerbs verbs);
// Writes the trailer (the short menu and the title line) into the open reply, naming the verbs
// the settings add. A compact reply gets one line that points to the menu instead.
void write_trailer(ReplyWriter& reply, MenuVerbs verbs);

}  // namespace qeltra
