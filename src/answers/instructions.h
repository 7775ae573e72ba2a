// SPDX-License-Identifier: GPL-3.0-or-later
// How to use a verb that can start from the home locator: the whole reply to it given no words.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "reply/reply_writer.h"

namespace qeltra {

// Writes into the open reply the lines of a verb's instructions, then, when a home locator is
// set, the line of the verb's shorter form that starts there: `home_form` (such as
// "BR G Locator"), then, in a column past the forms with every word, "from the home locator"
// and the home locator.
void write_instructions(ReplyWriter& reply, std::span<const std::string_view> lines,
                        std::string_view home_form, const std::optional<std::string>& home);

}  // namespace qeltra
