// The replies and line blocks whose text is fixed, shared by the dispatcher and the handlers.
#pragma once

#include "reply/reply_writer.h"

namespace qeltra {

// Creates the reply file and writes the menu.
void write_menu_reply(ReplyWriter& reply, const std::string& reply_file_name);
// Appends the common trailer (the short menu and the title line) to the open reply.
void write_trailer(ReplyWriter& reply);

}  // namespace qeltra
