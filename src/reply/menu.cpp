// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/menu.h"

#include "build_settings.h"

namespace qeltra {

namespace {

// A compact reply's trailer: where the menu is.
constexpr std::string_view COMPACT_TRAILER = "Enter BR for the menu";

// The lines of the verbs the settings add, in the menu's wording and in the trailer's.
struct AddedLines {
    std::string_view grid;
    std::string_view sun;
    std::string_view country;
};
constexpr AddedLines MENU_ADDED = {"Enter BR G for bearing/range from grid locator to locator",
                                   "Enter BR S for sunrise/sunset at a grid locator",
                                   "Enter BR P for the way to a call sign's country"};
constexpr AddedLines TRAILER_ADDED = {"Enter BR G for bearing/range from Locator to Locator",
                                      "Enter BR S for sunrise/sunset at a Locator",
                                      "Enter BR P for the way to a call sign's country"};

// The menu's lines, shared by the menu and the trailer, which word the locator lines and the
// added ones apart; the added lines, when there are any, follow the locator lines.
void write_menu_lines(ReplyWriter& reply, std::string_view locator_line,
                      std::string_view convert_line, MenuVerbs verbs, const AddedLines& added) {
    reply.write_line("Enter BR M to work in Deg,min,sec");
    reply.write_line("Enter BR D to work in Decimal degrees");
    reply.write_line("Enter BR H at any prompt for help");
    reply.write_line(locator_line);
    reply.write_line(convert_line);
    if (verbs.grid) {
        reply.write_line(added.grid);
    }
    if (verbs.dx) {
        reply.write_line(added.sun);
        reply.write_line(added.country);
    }
    reply.write_line("Enter BR Q at any prompt to quit");
    reply.write_line("");
    reply.write_line(TITLE_LINE);
}

}  // namespace

void write_menu(ReplyWriter& reply, MenuVerbs verbs) {
    reply.write_line("Bearing/Range program ");
    reply.write_line("");
    write_menu_lines(reply, "Enter BR L to obtain grid locator from Lat/Lon",
                     "Enter BR C to convert grid locator  to Lat/Lon", verbs, MENU_ADDED);
}

void write_trailer(ReplyWriter& reply, MenuVerbs verbs) {
    if (reply.compact()) {
        reply.write_line(COMPACT_TRAILER);
        return;
    }
    reply.write_line("");
    reply.write_line("------------------------------------------");
    write_menu_lines(reply, "Enter BR L to obtain Locator from Lat/Lon",
                     "Enter BR C to convert Locator to Lat/Lon", verbs, TRAILER_ADDED);
}

}  // namespace qeltra
