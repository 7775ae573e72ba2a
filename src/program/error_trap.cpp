// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/error_trap.h"

#include <algorithm>
#include <array>
#include <utility>

#include "reply/reply_writer.h"

namespace qeltra {

namespace {

constexpr std::pair<std::int16_t, std::string_view> ERROR_MESSAGES[] = {
    {1, "NEXT without FOR"},
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {8, "Label not defined"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {12, "Illegal in direct mode"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {15, "String formula too complex"},
    {16, "Cannot continue"},
    {17, "Function not defined"},
    {18, "No RESUME"},
    {19, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {26, "FOR without NEXT"},
    {27, "Out of paper"},
    {29, "WHILE without WEND"},
    {30, "WEND without WHILE"},
    {33, "Duplicate label"},
    {35, "Subprogram NOT defined"},
    {37, "Argument-count mismatch"},
    {38, "Array NOT defined"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File NOT found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {80, "Feature removed"},
    {81, "Invalid name"},
    {82, "Table not found"},
    {83, "Index not found"},
    {84, "Invalid column"},
    {85, "No current record"},
    {86, "Duplicate value for unique index"},
    {87, "Invalid operation on null index"},
    {88, "Database needs repair"},
};

// What the trap does after the console line: close the reply keeping what was written, ring
// the bell, append the log entry and end the run. Any of it may fail; the caller then starts
// the trap over (TrapTest.FailingTrapStartsOverOnceAndThenEnds).
void close_and_log(Run& run, std::int16_t code) {
    run.reply.close_reply();
    run.console.bell();
    // One write of the whole entry: entries of runs failing at the same moment never mix.
    const auto log = run.files.append(std::string(ERROR_LOG_NAME),
                                      std::string(PREVIOUS_ERROR_LOG_NAME), ERROR_LOG_BOUND);
    log->write(error_log_entry(code, run.last_file_opened));
    log->close();
    end_run(run);
}

}  // namespace

std::string_view error_message(std::int16_t code) {
    const auto* found = std::find_if(std::begin(ERROR_MESSAGES), std::end(ERROR_MESSAGES),
                                     [code](const auto& entry) { return entry.first == code; });
    return found == std::end(ERROR_MESSAGES) ? std::string_view() : found->second;
}

std::string error_log_entry(std::int16_t code, std::string_view last_file_opened) {
    std::string entry = "*** Qeltra *** Execution error #" + integer_text(code);
    entry += CRLF;
    entry += CRLF;
    entry += CRLF;
    if (!last_file_opened.empty()) {
        entry += "Last file opened ";
        entry += last_file_opened;
        entry += CRLF;
    }
    entry.append(66, '-');
    entry += CRLF;
    return entry;
}

int handle_failure(Run& run, const RunError& error) {
    // The first failure, and at most one failure of the trap's own steps after it.
    constexpr int ATTEMPTS = 2;
    std::int16_t code = error.code();
    for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
        run.console.clear_screen();
        run.console.move_cursor(FAILURE_LINE_POSITION);
        run.console.write_line("Execution Error #" + integer_text(code) + "  " +
                               std::string(error_message(code)));
        try {
            close_and_log(run, code);
            return FAILED_RUN_STATUS;
        } catch (const RunError& trap_failure) {
            code = trap_failure.code();
        }
    }
    // The trap's own steps keep failing (a full disk, a read-only ERROR.LOG): end the run as
    // it stands, with at least the cursor back.
    if (run.saved_cursor) {
        run.console.move_cursor(*run.saved_cursor);
    }
    return FAILED_RUN_STATUS;
}

}  // namespace qeltra
