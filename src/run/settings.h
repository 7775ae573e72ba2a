// SPDX-License-Identifier: GPL-3.0-or-later
// Settings: what the sysop's settings file (run/settings_file.h) turns on for every run.
// Every setting is off by default, and with every one off each answer is the established one.
#pragma once

#include <optional>
#include <string>

namespace qeltra {

struct Settings {
    // BR Y in double precision, accurate at every distance (geodesy/precise_great_circle.h).
    bool precise_bearings = false;
    // An entry line whose words cannot be a position is refused (session/entry_check.h).
    bool entry_checks = false;
    // BR G, locators of 2 to 10 characters in BR C, the extended locator in BR L, and BR G in
    // the menu (answers/grid_answer.h).
    bool grid_verbs = false;
    // BR S, the sun at a locator (answers/sun_answer.h), and BR P, the way to a call sign's
    // country, and both in the menu.
    bool dx_verbs = false;
    // Replies for slow links: no trailing blanks, short lines, one line after an answer in
    // place of the trailer (reply/reply_writer.h, reply/menu.h, session/worksheet.h).
    bool compact_replies = false;
    // The station's own locator, upper case, 2 to 10 characters: where BR G with one locator
    // starts from.
    std::optional<std::string> home;
};

}  // namespace qeltra
