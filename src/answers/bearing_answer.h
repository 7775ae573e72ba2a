// SPDX-License-Identifier: GPL-3.0-or-later
// The answer to BR Y: the worksheet, the two positions as entered, and the distance and azimuth
// along the short and the long path, or the fixed answer at a pole, for points too close to
// compute and for antipodes.
#pragma once

#include <string_view>

#include "base/real.h"
#include "geodesy/great_circle.h"
#include "geodesy/positions.h"
#include "reply/reply_writer.h"
#include "run/run.h"

namespace qeltra {

// BR Y: ends the session and answers with the bearing and range and the trailer; without a
// session the menu, and with the entry-checks setting, while lines are still empty, the
// lines to enter. The precise-bearings setting chooses the arithmetic.
void answer_bearing(Run& run);

// Writes into the open reply the worksheet text followed by one line end, the answer head with
// both positions and the answer. The numbers are computed once the head (and at a pole its
// lines) is written: when that fails, failure 5 or 6 of compute_bearing_answer, the reply
// keeps the lines before it.
void write_bearing_lines(ReplyWriter& reply, std::string_view worksheet_text,
                         const Positions& positions, Arithmetic arithmetic);
// Writes into the open reply the lines of an answer after its head: the short and the long
// path, or the fixed answer of its kind, each with the empty line it ends with, if any.
void write_path_answer(ReplyWriter& reply, const BearingAnswer& answer);
// Writes into the open reply, from the next print zone, an azimuth and its unit, and ends the
// line, as a path's line ends.
void write_azimuth(ReplyWriter& reply, Real azimuth);

}  // namespace qeltra
