// SPDX-License-Identifier: GPL-3.0-or-later
// The answers to BR L, the locator of a position, and to BR C, the position of a locator.
#pragma once

#include <string>
#include <string_view>

#include "base/real.h"
#include "geodesy/grid_locator.h"
#include "geodesy/locator.h"
#include "reply/reply_writer.h"
#include "run/run.h"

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
// is written.
void write_position_to_locator(ReplyWriter& reply, Real lat_deg, Real lat_min, Real lon_deg,
                               Real lon_min, bool grid_verbs = false);
// Writes into the open reply the centre of the locator's subsquare, or the refusal of a word
// that is no 4- or 6-character locator; with the grid verbs, for 2, 8 and 10 characters the
// centre of the cell.
void write_locator_to_position(ReplyWriter& reply, std::string word, bool grid_verbs = false);
// Writes into the open reply the two lines that show a locator's position: the locator (as
// given), " = " and the longitude, then the latitude below it.
void write_locator_position_lines(ReplyWriter& reply, std::string_view locator,
                                  const GridPosition& position);
// The position of a locator of 2 to 10 characters as the answers show it: the centre of its
// cell, stored, West positive.
GridPosition shown_position(const CellCentre& centre);

}  // namespace qeltra
