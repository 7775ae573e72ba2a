// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the country file the sysop names (the country-file setting) through the platform's
// files, bounded as the settings file is: a file over MAX_COUNTRY_FILE bytes is not used. The
// file is read into one buffer of its size.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace qeltra {

// The country file of 2023 is about 330 KB; this leaves it room to grow.
inline constexpr std::size_t MAX_COUNTRY_FILE = std::size_t{2} * 1024 * 1024;

struct CountryFileText {
    enum class Kind { read, missing, unreadable, too_large };
    Kind kind = Kind::missing;
    std::string text;  // for read
};

// The whole text of the file at `path`, or why there is none to use. Never fails the run.
CountryFileText read_country_file(FileSystem& files, const std::string& path);

}  // namespace qeltra
