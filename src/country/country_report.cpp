// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_report.h"

#include "country/country_census.h"
#include "country/country_file_reading.h"

namespace qeltra {

namespace {

// What the state says of the country file, after "country file PATH: ".
std::string state_text(const CountryFileState& state) {
    // Shared by the four states that give no answer, so their wording ends alike.
    const std::string refusal = ", so BR P answers no call";
    switch (state.kind) {
        case CountryFileState::Kind::missing:
            return "there is none" + refusal;
        case CountryFileState::Kind::unreadable:
            return "it cannot be read" + refusal;
        case CountryFileState::Kind::too_large:
            return "over " + std::to_string(MAX_COUNTRY_FILE) + " bytes" + refusal;
        case CountryFileState::Kind::malformed:
            return "wrong at line " + std::to_string(state.line) + refusal;
        case CountryFileState::Kind::indexed:
        case CountryFileState::Kind::scanned:
            break;
    }
    // Reached only for an indexed or scanned file, whose census is complete.
    return census_text(state.census);
}

}  // namespace

std::string country_file_report(FileSystem& files, const std::string& path) {
    // False: reporting on the file never makes an index, even when the file had to be scanned.
    return "country file " + path + ": " + state_text(country_file_state(files, path, false)) +
           "\n";
}

IndexPreparation prepare_country_index(FileSystem& files, const std::string& path,
                                       const std::string& index_name) {
    const CountryFileState state = country_file_state(files, path, true);
    // Ends with the line break and already holds the reason for any refusal, so each return below
    // only puts the index's name and outcome in front.
    const std::string file = "country file " + path + ": " + state_text(state) + "\n";
    switch (state.kind) {
        case CountryFileState::Kind::indexed:
            return {true, index_name + ": up to date, " + file};
        case CountryFileState::Kind::scanned:
            if (state.made) {
                return {true, index_name + ": made, " + file};
            }
            // The country file itself is good here, yet `ready` is false, because calls will still
            // be answered by a scan of the whole file.
            return {false,
                    index_name + ": cannot be written here, so every BR P reads the whole " + file};
        case CountryFileState::Kind::missing:
        case CountryFileState::Kind::unreadable:
        case CountryFileState::Kind::too_large:
        case CountryFileState::Kind::malformed:
            break;
    }
    // For a file that does not exist this reads "NAME: not made, country file PATH: there is none,
    // so BR P answers no call".
    return {false, index_name + ": not made, " + file};
}

}  // namespace qeltra
