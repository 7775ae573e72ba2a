// SPDX-License-Identifier: GPL-3.0-or-later
// The answers to BR L, the locator of a position, and to BR C, the position of a locator.
#pragma once

#include <string>

#include "base/real.h"
#include "reply/reply_writer.h"
#include "run/run.h"

namespace qeltra {

// BR L with words 1 to 4, latitude degrees and minutes and longitude degrees and minutes: the
// locator or the refusal, then the trailer. Each word is read and stored in order before the
// reply is created, so an overflow there stops the run with no reply.
void answer_position_to_locator(Run& run);
// BR C with word 1: the position of the locator or the refusal, then the trailer.
void answer_locator_to_position(Run& run);

// Writes into the open reply the locator of a position typed as BR L takes it, or the refusal
// when a value is past its limit. A position past the Real range is failure 6 before anything
// is written.
void write_position_to_locator(ReplyWriter& reply, Real lat_deg, Real lat_min, Real lon_deg,
                               Real lon_min);
// Writes into the open reply the centre of the locator's subsquare, or the refusal of a word
// that is no 4- or 6-character locator.
void write_locator_to_position(ReplyWriter& reply, std::string word);

}  // namespace qeltra
