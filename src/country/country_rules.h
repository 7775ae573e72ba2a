// SPDX-License-Identifier: GPL-3.0-or-later
// The country of a call sign in a country file: the rules, the same whatever holds the file's
// keys (the scan of its text, country_matching.h, or the prepared index,
// country_index_reading.h).
//
// An exact call first: the call as given, then without its suffixes; each as an exact entry of
// the file, else as a country's own label. Then, but for maritime and aeronautical mobiles, the
// longest prefix of the file that the part naming the country begins with (call_sign.h); where
// that part is a suffix naming no country, the station's own call's.
#pragma once

#include <optional>
#include <string_view>

#include "country/call_sign.h"
#include "country/country_file.h"

namespace qeltra {

// The keys of a country file, as the rules ask for them.
class CountryKeys {
  public:
    virtual ~CountryKeys() = default;
    // The place a whole call names: the first exact entry of the file for it, else the first
    // country labelled so.
    virtual std::optional<Country> exact(std::string_view call) = 0;
    // The place the longest prefix of the file names that the part begins with, other than the
    // part's prefix passed over; of equal prefixes, the first.
    virtual std::optional<Country> by_prefix(const PrefixPart& part) = 0;
};

// The call's country (found, maritime, aeronautical or none) by the rules.
CountryFinding country_by_rules(const CallSign& call, CountryKeys& keys);

}  // namespace qeltra
