// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_report.h"

#include "country/country_census.h"
#include "country/country_file_reading.h"
#include "country/country_lookup.h"

namespace qeltra {

std::string country_file_report(FileSystem& files, const std::string& path) {
    const std::string lead = "country file " + path + ": ";
    const std::string refusal = ", so BR P answers no call\n";
    const CountryFileState state = country_file_state(files, path, false);
    switch (state.kind) {
        case CountryFileState::Kind::missing:
            return lead + "there is none" + refusal;
        case CountryFileState::Kind::unreadable:
            return lead + "it cannot be read" + refusal;
        case CountryFileState::Kind::too_large:
            return lead + "over " + std::to_string(MAX_COUNTRY_FILE) + " bytes" + refusal;
        case CountryFileState::Kind::malformed:
            return lead + "wrong at line " + std::to_string(state.line) + refusal;
        case CountryFileState::Kind::indexed:
        case CountryFileState::Kind::scanned:
            break;
    }
    return lead + census_text(state.census) + "\n";
}

}  // namespace qeltra
