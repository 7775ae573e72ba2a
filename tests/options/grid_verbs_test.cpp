// SPDX-License-Identifier: GPL-3.0-or-later
// The grid verbs setting: the menu's and the trailer's BR G line; and without the setting, the
// replies of today.
#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "program/replies_afresh.h"
#include "reply/trailer_text.h"

namespace qeltra {
namespace {

using test::GRID_TRAILER;
using test::TRAILER;

class GridVerbs : public test::RepliesAfresh {};

TEST_F(GridVerbs, TheMenuAndTheTrailerNameBrG) {
    const std::string menu = grid("X");
    EXPECT_EQ(menu,
              "Bearing/Range program \r\n"
              "\r\n"
              "Enter BR M to work in Deg,min,sec\r\n"
              "Enter BR D to work in Decimal degrees\r\n"
              "Enter BR H at any prompt for help\r\n"
              "Enter BR L to obtain grid locator from Lat/Lon\r\n"
              "Enter BR C to convert grid locator  to Lat/Lon\r\n"
              "Enter BR G for bearing/range from grid locator to locator\r\n"
              "Enter BR Q at any prompt to quit\r\n"
              "\r\n" +
                  std::string(TITLE_LINE) + "\r\n");
    // Every menu reply: BR Y without a session too.
    EXPECT_EQ(grid("Y"), menu);
    for (const char* request : {"C JO65FR", "L 42 21.5 71 3.7", "G JO55WW JO65FR", "C JO6"}) {
        const std::string text = grid(request);
        ASSERT_GE(text.size(), GRID_TRAILER.size()) << request;
        EXPECT_EQ(text.substr(text.size() - GRID_TRAILER.size()), GRID_TRAILER) << request;
    }
}

// Without the setting, or with it off, nothing of the above exists.
TEST_F(GridVerbs, WithoutTheSettingEveryReplyIsTodays) {
    // No settings file, the setting switched off with a home present, and the other settings on
    // with this one left out. A home locator alone must not turn the grid verbs on.
    for (const std::string& settings :
         {std::string(), std::string("grid-verbs = no\r\nhome = JO65FR\r\n"),
          std::string("precise-bearings = yes\r\nentry-checks = yes\r\nhome = JO65FR\r\n")}) {
        // Taken anew for each settings text and used as the expected reply below.
        const std::string menu = reply("X", settings);
        EXPECT_EQ(menu.find("BR G"), std::string::npos) << settings;
        // With the verb unknown, good locators, a lone one and a malformed one all bring the menu,
        // never a refusal that names the locator.
        for (const char* request : {"G", "G JO55WW JO65FR", "G JO55WW", "g jo5"}) {
            EXPECT_EQ(reply(request, settings), menu) << request << " with " << settings;
        }
        // The lengths 2, 8 and 10, which BR C takes only with the setting on.
        for (const char* word : {"JO", "JO65FR12", "JO65FR12AB"}) {
            EXPECT_EQ(reply(std::string("C ") + word, settings),
                      "Sorry, cant calculate your entry, try again\r\n" + TRAILER)
                << word << " with " << settings;
        }
        EXPECT_EQ(reply("L 42 21.5 71 3.7", settings).find("extended"), std::string::npos)
            << settings;
    }
}

}  // namespace
}  // namespace qeltra
