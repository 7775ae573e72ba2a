// SPDX-License-Identifier: GPL-3.0-or-later
// What a country file holds, told to the sysop: how many countries, and which edition it is.
// The file carries its edition as an exact call of VER and the date (=VER20230502); the form
// has no mark at its end, so a file cut after a country reads as a whole one, and only its
// count of countries tells.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "country/country_file.h"

namespace qeltra {

struct CountryCensus {
    std::size_t countries = 0;  // every country of the file
    std::size_t left_out = 0;   // of them, those BR P leaves out (the WAE's own)
    std::string version;        // the digits after VER; empty when the file names none
};

// Takes the census of a scan.
class CensusTaker final : public CountryFileSink {
  public:
    CountryCensus census;

    void country(const PlaceText& country, bool left_out) override;
    void key(std::string_view key, KeyKind kind, const PlaceText& place) override;
};

// "346 countries (340 of the DXCC list), version 20230502", or without a version.
std::string census_text(const CountryCensus& census);

}  // namespace qeltra
