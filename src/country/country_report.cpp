// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_report.h"

#include "country/country_census.h"
#include "country/country_file.h"
#include "country/country_file_reading.h"

namespace qeltra {

std::string country_file_report(FileSystem& files, const std::string& path) {
    const std::string lead = "country file " + path + ": ";
    const std::string refusal = ", so BR P answers no call\n";
    const CountryFileText file = read_country_file(files, path);
    switch (file.kind) {
        case CountryFileText::Kind::missing:
            return lead + "there is none" + refusal;
        case CountryFileText::Kind::unreadable:
            return lead + "it cannot be read" + refusal;
        case CountryFileText::Kind::too_large:
            return lead + "over " + std::to_string(MAX_COUNTRY_FILE) + " bytes" + refusal;
        case CountryFileText::Kind::read:
            break;
    }
    CensusTaker taker;
    const CountryScan scan = scan_country_file(file.text, taker);
    if (!scan.well_formed) {
        return lead + "wrong at line " + std::to_string(scan.line) + refusal;
    }
    return lead + census_text(taker.census) + "\n";
}

}  // namespace qeltra
