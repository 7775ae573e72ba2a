// The failure codes of the operating system's refusals, shared by the errno table and the Win32
// table; the codes the program raises itself are in base/run_error.h.
#pragma once

#include <cstdint>

namespace qeltra {

inline constexpr std::int16_t OUT_OF_MEMORY = 7;
inline constexpr std::int16_t FILE_NOT_FOUND = 53;
inline constexpr std::int16_t FILE_ALREADY_EXISTS = 58;
inline constexpr std::int16_t DISK_FULL = 61;
inline constexpr std::int16_t TOO_MANY_FILES = 67;
inline constexpr std::int16_t PERMISSION_DENIED = 70;
inline constexpr std::int16_t RENAME_ACROSS_DISKS = 74;
inline constexpr std::int16_t PATH_FILE_ACCESS_ERROR = 75;
inline constexpr std::int16_t PATH_NOT_FOUND = 76;

}  // namespace qeltra
