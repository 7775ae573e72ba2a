// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_census.h"

#include <algorithm>

#include "text/characters.h"

namespace qeltra {

namespace {

// The exact call that names the file's edition: these letters, then only digits.
constexpr std::string_view VERSION_CALL = "VER";

// The size test keeps a bare "VER" out, since all_of is true for an empty range: "VER20230502"
// passes, "VERSION" fails at its "S".
bool is_version_call(std::string_view key) {
    return key.starts_with(VERSION_CALL) && key.size() > VERSION_CALL.size() &&
           std::ranges::all_of(key.substr(VERSION_CALL.size()), is_digit);
}

}  // namespace

void CensusTaker::country(const PlaceText& /*country*/, bool left_out) {
    // Left-out countries are counted here too, so left_out never exceeds countries and the
    // subtraction in census_text cannot wrap below zero.
    ++census.countries;
    census.left_out += left_out ? 1 : 0;
}

void CensusTaker::key(std::string_view key, KeyKind kind, const PlaceText& /*place*/) {
    // The first version call wins, as a filled version stops the test. One listed under a left-out
    // country never arrives, because the scanner sends no keys for those.
    if (kind == KeyKind::exact && census.version.empty() && is_version_call(key)) {
        census.version = std::string(key.substr(VERSION_CALL.size()));
    }
}

std::string census_text(const CountryCensus& census) {
    std::string text = std::to_string(census.countries) +
                       (census.countries == 1 ? " country (" : " countries (") +
                       std::to_string(census.countries - census.left_out) + " of the DXCC list)";
    if (!census.version.empty()) {
        text += ", version " + census.version;
    }
    return text;
}

}  // namespace qeltra
