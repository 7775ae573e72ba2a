// SPDX-License-Identifier: GPL-3.0-or-later
// The answer to BR G, with the grid verbs on: bearing and distance from one locator's centre
// to another's, and the contest distance between them.
#pragma once

#include <string>

#include "reply/reply_writer.h"
#include "run/run.h"

namespace qeltra {

// BR G LOC1 LOC2, or BR G LOC from the home locator: the answer or the refusal, then the
// trailer. Without a word, how to use it; with one word and no home locator, the line that
// says two are needed, then the trailer. Words past the second are not used.
void answer_grid_to_grid(Run& run);

// Writes into the open reply the answer from the locator `from` to `to` (letters in any case),
// or the one line that refuses the first of them that is no locator.
void write_grid_to_grid(ReplyWriter& reply, std::string from, std::string to);

}  // namespace qeltra
