// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/menu.h"

#include "build_settings.h"

namespace qeltra {

namespace {

// A compact reply's trailer: where the menu is.
constexpr std::string_view COMPACT_TRAILER = "Enter BR for the menu";

// The menu's lines, shared by the menu and the trailer, which word the locator lines apart; the
// grid line, when there is one, follows them.
void write_menu_lines(ReplyWriter& reply, std::string_view locator_line,
                      std::string_view convert_line, std::string_view grid_line = {}) {
    reply.write_line("Enter BR M to work in Deg,min,sec");
    reply.write_line("Enter BR D to work in Decimal degrees");
    reply.write_line("Enter BR H at any prompt for help");
    reply.write_line(locator_line);
    reply.write_line(convert_line);
    if (!grid_line.empty()) {
        reply.write_line(grid_line);
    }
    reply.write_line("Enter BR Q at any prompt to quit");
    reply.write_line("");
    reply.write_line(TITLE_LINE);
}

}  // namespace

void write_menu(ReplyWriter& reply, bool grid_verbs) {
    reply.write_line("Bearing/Range program ");
    reply.write_line("");
    write_menu_lines(reply, "Enter BR L to obtain grid locator from Lat/Lon",
                     "Enter BR C to convert grid locator  to Lat/Lon",
                     grid_verbs ? "Enter BR G for bearing/range from grid locator to locator" : "");
}

void write_trailer(ReplyWriter& reply, bool grid_verbs) {
    if (reply.compact()) {
        reply.write_line(COMPACT_TRAILER);
        return;
    }
    reply.write_line("");
    reply.write_line("------------------------------------------");
    write_menu_lines(reply, "Enter BR L to obtain Locator from Lat/Lon",
                     "Enter BR C to convert Locator to Lat/Lon",
                     grid_verbs ? "Enter BR G for bearing/range from Locator to Locator" : "");
}

}  // namespace qeltra
