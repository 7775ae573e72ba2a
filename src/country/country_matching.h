// SPDX-License-Identifier: GPL-3.0-or-later
// The country of one call found as the country file is scanned: each key is matched against
// what the rules will ask of that call, as it goes by, so that nothing of the file is kept.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "country/call_sign.h"
#include "country/country_file.h"
#include "country/country_rules.h"

namespace qeltra {

// Takes the keys of a scan and answers the rules for the one call it was made for: they ask it
// of nothing else.
class CallMatcher final : public CountryFileSink, public CountryKeys {
  public:
    explicit CallMatcher(const CallSign& call);

    void country(const PlaceText& country, bool left_out) override;
    void key(std::string_view key, KeyKind kind, const PlaceText& place) override;

    std::optional<Country> exact(std::string_view call) override;
    std::optional<Country> by_prefix(const PrefixPart& part) override;

  private:
    struct ExactMatch {
        std::string_view call;
        std::optional<PlaceText> entry;  // the first exact entry
        std::optional<PlaceText> label;  // the first country labelled so
    };
    struct PrefixMatch {
        const PrefixPart* part;
        std::optional<PlaceText> place;
        std::size_t length = 0;
    };
    std::array<ExactMatch, 2> exact_;
    std::array<PrefixMatch, 2> prefixes_;
};

// The country of the call in the text of a country file: the whole file checked, the rules
// applied to what the scan found.
CountryFinding find_country(std::string_view text, const CallSign& call);

}  // namespace qeltra
