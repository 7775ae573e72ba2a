// SPDX-License-Identifier: GPL-3.0-or-later
// The answer to BR P, with the dx verbs on: the country a call sign belongs to, from the
// sysop's country file, and the way to it from a locator.
#pragma once

#include <string>
#include <string_view>

#include "country/country_file.h"
#include "reply/reply_writer.h"
#include "run/run.h"

namespace qeltra {

// BR P CALL LOCATOR, or BR P CALL from the home locator: the answer or the refusal, then the
// trailer; more words than those, a refusal. Without a word, how to use it.
void answer_call_to_country(Run& run);

// Writes into the open reply the answer for the call (upper case, no fault) in the country
// file's finding, seen from a locator (upper case, no fault): the country, the short and long
// path to its reference point, the bearing back, and what to do for the station's own.
void write_country_answer(ReplyWriter& reply, std::string_view call, const std::string& from,
                          const CountryFinding& finding);

}  // namespace qeltra
