// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_table.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "country/call_sign.h"

namespace qeltra {

namespace {

bool by_key(const CountryTable::Key& a, const CountryTable::Key& b) {
    return a.key < b.key;
}

bool same_key(const CountryTable::Key& a, const CountryTable::Key& b) {
    return a.key == b.key;
}

// Sorted by key, the first of the file's order kept of keys that are the same.
void sort_keeping_first(std::vector<CountryTable::Key>& keys) {
    std::ranges::stable_sort(keys, by_key);
    keys.erase(std::unique(keys.begin(), keys.end(), same_key), keys.end());
}

// The same in every bit: a longitude of -0 is not one of 0.
bool same_place(const CountryTable::Place& a, const CountryTable::Place& b) {
    return a.entity == b.entity && a.cq_zone == b.cq_zone && a.itu_zone == b.itu_zone &&
           a.continent == b.continent &&
           std::bit_cast<std::uint64_t>(a.lat) == std::bit_cast<std::uint64_t>(b.lat) &&
           std::bit_cast<std::uint64_t>(a.lon) == std::bit_cast<std::uint64_t>(b.lon);
}

}  // namespace

void CountryTable::country(const PlaceText& country, bool left_out) {
    census_.country(country, left_out);
    if (!left_out) {
        entities_.push_back({std::string(country.name), std::string(country.prefix)});
    }
}

void CountryTable::key(std::string_view key, KeyKind kind, const PlaceText& place) {
    census_.key(key, kind, place);
    // No call is longer: a longer key names nothing.
    if (key.size() > MAX_CALL_SIGN) {
        return;
    }
    std::vector<Key>& keys = kind == KeyKind::prefix  ? prefixes_
                             : kind == KeyKind::exact ? exact_
                                                      : labels_;
    keys.push_back({std::string(key), place_of(place), 0});
}

// The place's number: the places of a country come together, and are few, so the search looks
// back over its own.
std::uint32_t CountryTable::place_of(const PlaceText& place) {
    const auto entity = static_cast<std::uint32_t>(entities_.size() - 1);
    const Place wanted{entity,    place.cq_zone, place.itu_zone, std::string(place.continent),
                       place.lat, place.lon};
    for (std::size_t i = places_.size(); i > 0 && places_[i - 1].entity == entity; --i) {
        if (same_place(places_[i - 1], wanted)) {
            return static_cast<std::uint32_t>(i - 1);
        }
    }
    places_.push_back(wanted);
    return static_cast<std::uint32_t>(places_.size() - 1);
}

void CountryTable::sort() {
    sort_keeping_first(exact_);
    sort_keeping_first(labels_);
    // A label names a call only where no exact entry of the file does.
    const auto entries = static_cast<std::ptrdiff_t>(exact_.size());
    for (const Key& label : labels_) {
        if (!std::binary_search(exact_.begin(), exact_.begin() + entries, label, by_key)) {
            exact_.push_back(label);
        }
    }
    std::inplace_merge(exact_.begin(), exact_.begin() + entries, exact_.end(), by_key);
    labels_.clear();
    sort_keeping_first(prefixes_);
    // Each prefix's parent: the longest prefix that begins it. Those of a prefix come before
    // it in the sorted list; `open` holds the chain of prefixes that begin the one at hand.
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < prefixes_.size(); ++i) {
        while (!open.empty() && !prefixes_[i].key.starts_with(prefixes_[open.back()].key)) {
            open.pop_back();
        }
        prefixes_[i].parent = open.empty() ? 0 : open.back() + 1;
        open.push_back(static_cast<std::uint32_t>(i));
    }
}

}  // namespace qeltra
