// SPDX-License-Identifier: GPL-3.0-or-later
// What qeltra says of the country file where BR P reads one: the line qeltra --check-settings
// gives it (its path, then how many countries and which edition it holds, or why BR P can
// answer no call from it), and the line of qeltra --prepare, which makes its index.
#pragma once

#include <string>

#include "country/country_lookup.h"
#include "platform/file_system.h"

namespace qeltra {

// "country file PATH: 346 countries (340 of the DXCC list), version 20230502", with its line
// end.
std::string country_file_report(FileSystem& files, const std::string& path);

// What came of making the index of the country file at `path` in the working directory.
struct IndexPreparation {
    bool ready = false;  // the index is the country file's as it is now
    std::string line;    // what to say of it, with its line end
};

// Makes the index where it is not the country file's as that file is now; `index_name` is
// how to name the index in the line.
IndexPreparation prepare_country_index(FileSystem& files, const std::string& path,
                                       const std::string& index_name);

}  // namespace qeltra
