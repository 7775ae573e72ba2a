// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_matching.h"

namespace qeltra {

// The entries hold a view or a pointer into `call`, so the call sign must outlive the matcher.
CallMatcher::CallMatcher(const CallSign& call)
    : exact_{{{call.exact, {}, {}}, {call.exact_without_suffixes, {}, {}}}},
      prefixes_{{{&call.country_part, {}, 0}, {&call.own_part, {}, 0}}} {}

void CallMatcher::country(const PlaceText& /*country*/, bool /*left_out*/) {}

void CallMatcher::key(std::string_view key, KeyKind kind, const PlaceText& place) {
    if (kind != KeyKind::prefix) {
        for (ExactMatch& match : exact_) {
            std::optional<PlaceText>& first = kind == KeyKind::exact ? match.entry : match.label;
            // `!first` keeps the earliest match in the file, and the empty check stops a call form
            // that is absent from matching an empty key.
            if (!first && !match.call.empty() && key == match.call) {
                first = place;
            }
        }
        return;
    }
    for (PrefixMatch& match : prefixes_) {
        // Strictly longer, so the first of equal prefixes stays. For a part "AB1C" and the keys
        // "A", "AB", "AB", the length goes 0, 1, 2 and the third key changes nothing. Keys may
        // therefore come in any order.
        if (key.size() > match.length && match.part->text.starts_with(key) &&
            key != match.part->passed_over) {
            match.length = key.size();
            match.place = place;
        }
    }
}

std::optional<Country> CallMatcher::exact(std::string_view call) {
    for (const ExactMatch& match : exact_) {
        if (call == match.call) {
            // The choice between entry and label waits until now because a label may come before
            // the exact entry in the file.
            const std::optional<PlaceText>& place = match.entry ? match.entry : match.label;
            return place ? std::optional<Country>(country_of(*place)) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<Country> CallMatcher::by_prefix(const PrefixPart& part) {
    for (const PrefixMatch& match : prefixes_) {
        // Both fields must agree, since a different passed-over prefix could give the same text
        // another answer.
        if (part.text == match.part->text && part.passed_over == match.part->passed_over) {
            return match.place ? std::optional<Country>(country_of(*match.place)) : std::nullopt;
        }
    }
    return std::nullopt;
}

CountryFinding find_country(std::string_view text, const CallSign& call) {
    CallMatcher matcher(call);
    const CountryScan scan = scan_country_file(text, matcher);
    // Matches made before the faulty line are dropped: a malformed file answers no call.
    if (!scan.well_formed) {
        CountryFinding malformed;
        malformed.kind = CountryFinding::Kind::malformed;
        malformed.line = scan.line;
        return malformed;
    }
    return country_by_rules(call, matcher);
}

}  // namespace qeltra
