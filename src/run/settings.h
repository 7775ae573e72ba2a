// SPDX-License-Identifier: GPL-3.0-or-later
// Settings: what the sysop's settings file (run/settings_file.h) turns on for every run.
// Every setting is off by default, and with every one off each answer is the established one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qeltra {

// Where Debian's hamradio-files package installs the country file.
inline constexpr std::string_view DEFAULT_COUNTRY_FILE = "/usr/share/hamradio-files/cty.dat";

struct Settings {
    // BR Y in double precision, accurate at every distance (geodesy/precise_great_circle.h).
    bool precise_bearings = false;
    // An entry line whose words cannot be a position is refused (session/entry_check.h).
    bool entry_checks = false;
    // BR G, locators of 2 to 10 characters in BR C, the extended locator in BR L, and BR G in
    // the menu (answers/grid_answer.h).
    bool grid_verbs = false;
    // BR S, the sun at a locator (answers/sun_answer.h), and BR P, the way to a call sign's
    // country (answers/country_answer.h), and both in the menu.
    bool dx_verbs = false;
    // Replies for slow links: no trailing blanks, short lines, one line after an answer in
    // place of the trailer (reply/reply_writer.h, reply/menu.h, session/worksheet.h).
    bool compact_replies = false;
    // The station's own locator, upper case, 2 to 10 characters: where BR G with one locator
    // starts from.
    std::optional<std::string> home;
    // The country file BR P reads (country/country_file.h), a path as the sysop gives it.
    std::string country_file = std::string(DEFAULT_COUNTRY_FILE);
};

}  // namespace qeltra
