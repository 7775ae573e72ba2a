// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a Windows command line as the gateway reads them. No value the gateway takes
// can hold a quote (no Windows path can), so a quote only ever begins or ends a quoted part and
// a backslash is always itself: "C:\BPQ\Qeltra Work\" is that folder, its last backslash
// included, where the C runtime's rules would read \" as a quote and run on to the end of the
// line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qeltra::gateway {

// Words are split at blanks and tabs outside quotes; "" is an empty word.
std::vector<std::string> command_words(std::string_view line);

}  // namespace qeltra::gateway
