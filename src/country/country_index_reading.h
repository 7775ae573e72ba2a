// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the prepared index of the country file (country_index_format.h): the keys the rules
// ask for, each found by a binary search of its sorted list, a record at a time, so that a
// lookup reads only what it needs. Nothing of the file is taken on trust: every count, offset
// and number is held to the file's own bounds before it is used, and an index that breaks
// them, or that a read fails on, says so (broken()), so that the run answers from the country
// file itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "country/country_census.h"
#include "country/country_index_format.h"
#include "country/country_rules.h"
#include "platform/file_system.h"

namespace qeltra {

class CountryIndex final : public CountryKeys {
  public:
    // The index of the working directory, where it was made from `source` as it is now: the
    // same path and the same identity; nullptr for none, another's, or one out of its form.
    static std::unique_ptr<CountryIndex> open(FileSystem& files, const CountrySource& source);
    // The same for an index that is already open (as a fuzzer hands one over).
    static std::unique_ptr<CountryIndex> open(std::unique_ptr<InputFile> file,
                                              const CountrySource& source);

    std::optional<Country> exact(std::string_view call) override;
    std::optional<Country> by_prefix(const PrefixPart& part) override;

    [[nodiscard]] const CountryCensus& census() const { return census_; }
    // Whether a lookup found the index out of its bounds, or could not read it: its answers
    // are then no answers.
    [[nodiscard]] bool broken() const { return broken_; }

  private:
    // A list of records: where it begins, how many, how long each.
    struct Records {
        std::uint64_t at = 0;
        std::uint32_t count = 0;
        std::size_t bytes = 0;
    };
    struct KeyRecord {
        std::string_view key;  // into the buffer it was read into
        std::uint32_t place = 0;
        std::uint32_t parent = 0;
    };

    CountryIndex(std::unique_ptr<InputFile> file, CountryCensus census);

    // Reads record `n` of `records` into `into` (bytes of its length); false when it cannot.
    bool read_record(const Records& records, std::uint32_t n, char* into);
    std::optional<KeyRecord> key_record(const Records& keys, std::uint32_t n, char* buffer);
    // The number of the first key not below `text` (the count when there is none).
    std::optional<std::uint32_t> lower_bound(const Records& keys, std::string_view text);
    std::optional<Country> country_at(std::uint32_t place);
    std::optional<Country> fail();

    std::unique_ptr<InputFile> file_;
    CountryCensus census_;
    Records entities_;
    Records places_;
    Records exact_;
    Records prefixes_;
    std::uint64_t strings_at_ = 0;
    std::uint32_t strings_ = 0;
    bool broken_ = false;
};

}  // namespace qeltra
