// SPDX-License-Identifier: GPL-3.0-or-later
// Error trap: the one place a run-time failure is handled.
//
// The failure is shown on the console, every open file is closed (keeping what was written),
// an entry is appended to ERROR.LOG, and the run ends with the cursor put back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "run/run.h"

namespace qeltra {

inline constexpr std::string_view ERROR_LOG_NAME = "ERROR.LOG";
// An ERROR.LOG of this size or more is kept as this file (replacing the one before) and begun
// afresh before the next entry, so that the two hold the newest entries and not much more than
// twice the bound.
inline constexpr std::uint64_t ERROR_LOG_BOUND = std::uint64_t{1} << 20;
inline constexpr std::string_view PREVIOUS_ERROR_LOG_NAME = "ERROR.LOG.1";
// Where the failure line stands on the console.
inline constexpr CursorPosition FAILURE_LINE_POSITION = {12, 12};
// Exit status of a run ended by the trap; a normal run ends with 0.
inline constexpr int FAILED_RUN_STATUS = 1;

// The console message of a failure code; empty for a code without one.
std::string_view error_message(std::int16_t code);

// The ERROR.LOG entry of a failure, CR LF line ends; names the last file opened when set.
std::string error_log_entry(std::int16_t code, std::string_view last_file_opened);

// Handles the failure and ends the run; returns the exit status. A step of the trap that fails
// starts it over once with the new failure; a second one ends the run as it stands.
int handle_failure(Run& run, const RunError& error);

}  // namespace qeltra
