// SPDX-License-Identifier: GPL-3.0-or-later
// The parsed table of a country file, as the index holds it: the countries BR P answers, the
// places their aliases name, and every key that can name a call's country, sorted, with the
// rules' order among equal keys settled (the first of the file; an exact entry before a label).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "country/country_census.h"
#include "country/country_file.h"

namespace qeltra {

class CountryTable final : public CountryFileSink {
  public:
    struct Entity {
        std::string name;
        std::string label;  // as the file writes it
    };
    struct Place {
        std::uint32_t entity = 0;
        int cq_zone = 0;
        int itu_zone = 0;
        std::string continent;
        double lat = 0;
        double lon = 0;  // East positive
    };
    struct Key {
        std::string key;
        std::uint32_t place = 0;
        // For a prefix: one more than the number of the longest prefix that begins it, 0 for
        // none.
        std::uint32_t parent = 0;
    };

    void country(const PlaceText& country, bool left_out) override;
    void key(std::string_view key, KeyKind kind, const PlaceText& place) override;

    // After a scan of a well-formed file: the keys in their order, each once.
    void sort();

    [[nodiscard]] const CountryCensus& census() const { return census_.census; }
    [[nodiscard]] const std::vector<Entity>& entities() const { return entities_; }
    [[nodiscard]] const std::vector<Place>& places() const { return places_; }
    [[nodiscard]] const std::vector<Key>& exact_keys() const { return exact_; }
    [[nodiscard]] const std::vector<Key>& prefix_keys() const { return prefixes_; }

  private:
    std::uint32_t place_of(const PlaceText& place);

    CensusTaker census_;
    std::vector<Entity> entities_;
    std::vector<Place> places_;
    std::vector<Key> exact_;
    std::vector<Key> labels_;
    std::vector<Key> prefixes_;
};

}  // namespace qeltra
