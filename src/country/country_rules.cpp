// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_rules.h"

#include <string>
#include <utility>

namespace qeltra {

namespace {

CountryFinding found(Country country) {
    CountryFinding finding;
    finding.kind = CountryFinding::Kind::found;
    finding.country = std::move(country);
    return finding;
}

}  // namespace

CountryFinding country_by_rules(const CallSign& call, CountryKeys& keys) {
    // The full call goes first, so an entry for a call with its suffixes wins over one for the
    // bare call. Empty forms are never asked for.
    for (const std::string* exact : {&call.exact, &call.exact_without_suffixes}) {
        if (!exact->empty()) {
            if (std::optional<Country> country = keys.exact(*exact)) {
                return found(std::move(*country));
            }
        }
    }
    CountryFinding finding;
    // This stands between the two lookups: a mobile listed as a whole call has already been found
    // above, while any other must not take a country from its prefix.
    if (call.mobile != CallSign::Mobile::none) {
        finding.kind = call.mobile == CallSign::Mobile::maritime
                           ? CountryFinding::Kind::maritime
                           : CountryFinding::Kind::aeronautical;
        return finding;
    }
    // The station's own part is tried only when the country part is empty or no prefix matches it.
    for (const PrefixPart* part : {&call.country_part, &call.own_part}) {
        if (!part->text.empty()) {
            if (std::optional<Country> country = keys.by_prefix(*part)) {
                return found(std::move(*country));
            }
        }
    }
    return finding;
}

}  // namespace qeltra
