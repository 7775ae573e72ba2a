// SPDX-License-Identifier: GPL-3.0-or-later
// The one exception type of the program: a run-time failure with its numeric code.
#pragma once

#include <cstdint>

namespace qeltra {

// Every failure code the program raises; each code and its message is in the error trap's
// table. These the program raises itself:
inline constexpr std::int16_t ILLEGAL_FUNCTION_CALL = 5;
inline constexpr std::int16_t OVERFLOW_ERROR = 6;
inline constexpr std::int16_t TYPE_MISMATCH = 13;
inline constexpr std::int16_t DEVICE_IO_ERROR = 57;
inline constexpr std::int16_t INPUT_PAST_END = 62;
inline constexpr std::int16_t BAD_FILE_NAME = 64;
// and these stand for the operating system's refusals (the errno and Win32 tables map to them):
inline constexpr std::int16_t OUT_OF_MEMORY = 7;
inline constexpr std::int16_t FILE_NOT_FOUND = 53;
inline constexpr std::int16_t FILE_ALREADY_EXISTS = 58;
inline constexpr std::int16_t DISK_FULL = 61;
inline constexpr std::int16_t TOO_MANY_FILES = 67;
inline constexpr std::int16_t PERMISSION_DENIED = 70;
inline constexpr std::int16_t RENAME_ACROSS_DISKS = 74;
inline constexpr std::int16_t PATH_FILE_ACCESS_ERROR = 75;
inline constexpr std::int16_t PATH_NOT_FOUND = 76;

// Thrown by the code below main for a failure that ends the run. run_request hands it to the
// error trap; the only other catches clean up and throw it on, or, inside the trap, take up a
// failure of the trap's own steps.
class RunError {
  public:
    explicit constexpr RunError(std::int16_t code) noexcept : code_(code) {}
    [[nodiscard]] constexpr std::int16_t code() const noexcept { return code_; }

  private:
    std::int16_t code_;
};

}  // namespace qeltra
