// SPDX-License-Identifier: GPL-3.0-or-later
// The dx verbs setting: the menu's and the trailer's lines for BR S and BR P; and without the
// setting, the replies of today.
#include <gtest/gtest.h>

#include <string>

#include "program/replies_afresh.h"
#include "reply/trailer_text.h"

namespace qeltra {
namespace {

using test::DX_LINES;
using test::GRID_LINE;
using test::TRAILER_HEAD;
using test::TRAILER_TAIL;

class DxVerbs : public test::RepliesAfresh {};

TEST_F(DxVerbs, TheMenuAndTheTrailerNameBrSAndBrP) {
    const std::string menu_head =
        "Bearing/Range program \r\n"
        "\r\n"
        "Enter BR M to work in Deg,min,sec\r\n"
        "Enter BR D to work in Decimal degrees\r\n"
        "Enter BR H at any prompt for help\r\n"
        "Enter BR L to obtain grid locator from Lat/Lon\r\n"
        "Enter BR C to convert grid locator  to Lat/Lon\r\n";
    const std::string menu_tail = TRAILER_TAIL;
    EXPECT_EQ(dx("X"), menu_head +
                           "Enter BR S for sunrise/sunset at a grid locator\r\n"
                           "Enter BR P for the way to a call sign's country\r\n" +
                           menu_tail);
    // After BR G, with the grid verbs as well.
    const std::string both = "grid-verbs = yes\r\ndx-verbs = yes\r\n";
    EXPECT_EQ(reply("X", both), menu_head +
                                    "Enter BR G for bearing/range from grid locator to locator\r\n"
                                    "Enter BR S for sunrise/sunset at a grid locator\r\n"
                                    "Enter BR P for the way to a call sign's country\r\n" +
                                    menu_tail);
    const std::string grid_dx_trailer = TRAILER_HEAD + GRID_LINE + DX_LINES + TRAILER_TAIL;
    for (const char* request : {"C JO65FR", "L 42 21.5 71 3.7", "G JO55WW JO65FR", "S JO65 X"}) {
        const std::string text = reply(request, both);
        ASSERT_GE(text.size(), grid_dx_trailer.size()) << request;
        EXPECT_EQ(text.substr(text.size() - grid_dx_trailer.size()), grid_dx_trailer) << request;
    }
    // A compact reply ends with the one line, as every answer does.
    EXPECT_EQ(reply("S JO65 2026-02-30", "dx-verbs = yes\r\ncompact-replies = yes\r\n"),
              "Sorry, 2026-02-30 is no date: type YYYY-MM-DD, 1900 to 2100\r\n"
              "Enter BR for the menu\r\n");
}

// Without the setting, or with it off, BR S and BR P are verbs like any unknown one.
TEST_F(DxVerbs, WithoutTheSettingTheyGetTheMenu) {
    for (const std::string& settings :
         {std::string(), std::string("dx-verbs = no\r\nhome = JO65FR\r\n"),
          std::string("grid-verbs = yes\r\ncompact-replies = yes\r\nhome = JO65FR\r\n")}) {
        const std::string menu = reply("X", settings);
        EXPECT_EQ(menu.find("BR S"), std::string::npos) << settings;
        EXPECT_EQ(menu.find("BR P"), std::string::npos) << settings;
        for (const char* request : {"S", "S JO65FR", "S JO65FR FN42LI 2026-06-21", "s jo5",
                                    "S 2026-02-30", "P", "P G4ABC", "P K1ABC JO65FR"}) {
            EXPECT_EQ(reply(request, settings), menu) << request << " with " << settings;
        }
        const std::string answer = reply("C JO65FR", settings);
        EXPECT_EQ(answer.find("BR S"), std::string::npos) << settings;
    }
    EXPECT_EQ(runs.clock.reads, 0);
}

}  // namespace
}  // namespace qeltra
