// SPDX-License-Identifier: GPL-3.0-or-later
// BR S, with the dx verbs setting: whole replies and refusals, and where the date comes from.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "program/replies_afresh.h"
#include "reply/trailer_text.h"

namespace qeltra {
namespace {

using test::DX_TRAILER;

// Compares whole replies of BR S, which gives dawn, sunrise, sunset and dusk for one or two places
// on a UTC date. An expected table is joined from the title with its date, TITLE_RULES, HEADS, a
// line for each place and DX_TRAILER; a refusal is one line and the trailer. The date comes from
// the request or else from runs.clock, which the tests set and whose reads they count.
const std::string TITLE_RULES = " UTC  dawn/dusk civil -6 deg, rise/set upper limb -0 deg 50'\r\n";
// Each Az belongs to the time on its left. A + or - right after a time puts it on the UTC day
// after or before the title's date.
const std::string HEADS = "Locator      Lat    Lon  Dawn   Rise    Az  Set     Az  Dusk\r\n";

// dx runs with no home locator, so a bare S is refused; dx_at_home answers a bare S as it does S
// JO65FR.
class SunVerb : public test::RepliesAfresh {};

// The greyline between Copenhagen and Boston at midsummer: Boston's sunset and dusk fall on
// the UTC day after.
const std::string EXAMPLE_REPLY =
    "Sun 2026-06-21" + TITLE_RULES + HEADS +
    "JO65FR     55.7N  12.5E  01:24  02:25   43  19:59  317  21:00\r\n"
    "FN42LI     42.4N  71.0W  08:33  09:07   57  00:25+ 303  00:59+\r\n" +
    DX_TRAILER;

TEST_F(SunVerb, TwoPlacesOnADateReadNoClock) {
    EXPECT_EQ(dx("S JO65FR FN42LI 2026-06-21"), EXAMPLE_REPLY);
    EXPECT_EQ(dx("s jo65fr Fn42li 2026-06-21"), EXAMPLE_REPLY);
    EXPECT_EQ(runs.clock.reads, 0);
}

TEST_F(SunVerb, TodayFromTheClockAndTheHomeLocator) {
    runs.clock.date = {2026, 6, 21};
    EXPECT_EQ(dx("S JO65FR FN42LI"), EXAMPLE_REPLY);
    EXPECT_EQ(runs.clock.reads, 1);
    const std::string home_day =
        "Sun 2026-12-21" + TITLE_RULES + HEADS +
        "JO65FR     55.7N  12.5E  06:51  07:38  133  14:38  227  15:25\r\n" + DX_TRAILER;
    runs.clock.date = {2026, 12, 21};
    EXPECT_EQ(dx_at_home("S"), home_day);
    EXPECT_EQ(dx_at_home("S 2026-12-21"), home_day);
    EXPECT_EQ(dx_at_home("S JO65FR 2026-12-21"), home_day);
}

// Where the sun does not rise or set, or twilight does not end, the line says so.
TEST_F(SunVerb, PolarDaysAndNightsInWords) {
    // The sun's height at noon or midnight decides the words. With a solstice declination of about
    // 23.4 degrees, noon in December at 70.5 N has 90 - 70.5 - 23.4 = -3.9 degrees: above -6 but
    // below the rise limit, so dawn and dusk have times while rise and set have none.
    const std::pair<const char*, const char*> cases[] = {
        {"S JQ78 2026-06-21", "JQ78       78.5N  15.0E  sun stays up all day"},
        {"S JQ78 2026-12-21", "JQ78       78.5N  15.0E  sun stays below -6 deg all day"},
        {"S KP33 2026-06-21",
         "KP33       63.5N  27.0E  --:--  23:54-  23  20:33  337  twilight all night"},
        {"S KQ30 2026-12-21", "KQ30       70.5N  27.0E  08:18  sun stays down all day  12:02"},
        {"S RE78 2026-01-05", "RE78       41.5S 175.0E  16:20- 16:53- 122  07:57  238  08:30"},
    };
    for (const auto& [request, line] : cases) {
        const std::string date(std::string(request).substr(std::string(request).size() - 10));
        EXPECT_EQ(dx(request), "Sun " + date + TITLE_RULES + HEADS + line + "\r\n" + DX_TRAILER)
            << request;
    }
}

TEST_F(SunVerb, RefusalsInOneLine) {
    // The dates fail for different reasons: 2026 is no leap year, there is no month 13, 1899 and
    // 2101 lie just outside the range, and 2026-6-21 lacks a digit. A third locator is too many
    // even without a date.
    const std::pair<const char*, const char*> cases[] = {
        {"S JO5", "Sorry, JO5 has 3 characters; a locator has 2, 4, 6, 8 or 10"},
        {"S JO65 jo65zz 2026-06-21",
         "Sorry, JO65ZZ has Z at character 5; a locator has A to X there"},
        {"S JO65FR1 JO65", "Sorry, JO65FR1 has 7 characters; a locator has 2, 4, 6, 8 or 10"},
        {"S JO65 2026-02-29", "Sorry, 2026-02-29 is no date: type YYYY-MM-DD, 1900 to 2100"},
        {"S JO65 2026-13-01", "Sorry, 2026-13-01 is no date: type YYYY-MM-DD, 1900 to 2100"},
        {"S JO65 1899-12-31", "Sorry, 1899-12-31 is no date: type YYYY-MM-DD, 1900 to 2100"},
        {"S JO65 2101-01-01", "Sorry, 2101-01-01 is no date: type YYYY-MM-DD, 1900 to 2100"},
        {"S JO65 2026-6-21", "Sorry, 2026-6-21 is no date: type YYYY-MM-DD, 1900 to 2100"},
        {"S JO65 21.06.2026", "Sorry, 21.06.2026 is no date: type YYYY-MM-DD, 1900 to 2100"},
        {"S JO65 FN42 IO91 2026-06-21",
         "Sorry, too many words: BR S Locator1 Locator2 YYYY-MM-DD at most"},
        {"S JO65 FN42 IO91", "Sorry, too many words: BR S Locator1 Locator2 YYYY-MM-DD at most"},
        // Without a home locator, a place is needed.
        {"S", "Sorry, no home locator is set here: enter one, BR S Locator"},
        {"S 2026-06-21", "Sorry, no home locator is set here: enter one, BR S Locator"},
    };
    for (const auto& [request, line] : cases) {
        EXPECT_EQ(dx(request), line + std::string("\r\n") + DX_TRAILER) << request;
    }
    // A clock outside the years the answer covers is no date either.
    runs.clock.date = {2150, 1, 1};
    EXPECT_EQ(dx("S JO65"),
              "Sorry, the clock here says 2150-01-01: type a date, YYYY-MM-DD, 1900 to 2100\r\n" +
                  DX_TRAILER);
}

}  // namespace
}  // namespace qeltra
