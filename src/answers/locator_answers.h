// SPDX-License-Identifier: GPL-3.0-or-later
// The answers to BR L, the locator of a position, and to BR C, the position of a locator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/real.h"
#include "geodesy/grid_locator.h"
#include "geodesy/locator.h"
#include "reply/reply_writer.h"
#include "run/run.h"
#include "run/settings.h"

namespace qeltra {

// BR L with words 1 to 4, latitude degrees and minutes and longitude degrees and minutes: the
// locator or the refusal, then the trailer; with a word missing, how to use it. Each word is
// read and stored in order before the reply is created, so an overflow there stops the run
// with no reply.
void answer_position_to_locator(Run& run);
// BR C with word 1: the position of the locator or the refusal, then the trailer; without a
// word, how to use it.
void answer_locator_to_position(Run& run);

// With the grid verbs (`grid_verbs`), BR L shows the extended locator as well, and BR C takes
// locators of 2, 8 and 10 characters too.
//
// Writes into the open reply the locator of a position typed as BR L takes it, or the refusal
// when a value is past its limit. A position past the Real range is failure 6 before anything
// is written. With precise_bearings the 6-character locator is the one of the position in
// double precision, the first six characters of the extended locator, where without it a
// position on an edge may fall on the other side in stored Reals.
void write_position_to_locator(ReplyWriter& reply, Real lat_deg, Real lat_min, Real lon_deg,
                               Real lon_min, const Settings& settings = {});
// Writes into the open reply the centre of the locator's subsquare, or the refusal of a word
// that is no 4- or 6-character locator; with the grid verbs, for 2, 8 and 10 characters the
// centre of the cell, and the refusal of locator_refusal.
void write_locator_to_position(ReplyWriter& reply, std::string word, bool grid_verbs = false);
// Writes into the open reply the two lines that show a locator's position: the locator (as
// given), " = " and the longitude, then the latitude below it.
void write_locator_position_lines(ReplyWriter& reply, std::string_view locator,
                                  const GridPosition& position);
// The refusal of a word (upper case) that is no locator of 2 to 10 characters, as BR G and, with
// the grid verbs, BR C give it: what is wrong, counted in the characters the user typed, and what
// a locator has instead, the word as echoed_word shows it (reply/echoed_word.h); nullopt for a
// locator. Written with write_folded_line (reply/folded_line.h).
std::optional<std::string> locator_refusal(std::string_view word);
// The position of a locator of 2 to 10 characters as the answers show it: the centre of its
// cell, stored, West positive.
GridPosition shown_position(const CellCentre& centre);

}  // namespace qeltra
