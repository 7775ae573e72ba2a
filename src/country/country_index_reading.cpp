// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_index_reading.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "base/run_error.h"
#include "country/country_file.h"
#include "text/characters.h"

namespace qeltra {

namespace {

namespace ci = country_index;

// The head and the texts after it, read in one go: the head's lengths are bound to this.
constexpr std::size_t HEAD_READ = ci::HEAD_BYTES + ci::MOST_PATH + ci::MOST_VERSION;

// The census in an index's head, when the head is whole, of this format, made from the source
// as it is now and within its bounds; nullopt otherwise. `records_at` is then where the records
// begin, after the head's texts.
std::optional<CountryCensus> census_in_head(std::string_view head, const CountrySource& source,
                                            std::uint64_t& records_at) {
    // The length test comes first: the reads at fixed offsets below stay inside the view only once
    // it holds at least HEAD_BYTES bytes.
    if (head.size() < ci::HEAD_BYTES || head.substr(0, ci::MAGIC.size()) != ci::MAGIC ||
        ci::get_u32(head.data() + ci::FORMAT_AT) != ci::FORMAT) {
        return std::nullopt;
    }
    const FileIdentity made_from{
        ci::get_u64(head.data() + ci::SOURCE_VOLUME_AT),
        ci::get_u64(head.data() + ci::SOURCE_FILE_AT),
        ci::get_u64(head.data() + ci::SOURCE_SIZE_AT),
        static_cast<std::int64_t>(ci::get_u64(head.data() + ci::SOURCE_WRITTEN_AT))};
    const std::size_t path_length = ci::get_u16(head.data() + ci::PATH_LENGTH_AT);
    const std::size_t version_length = ci::get_u16(head.data() + ci::VERSION_LENGTH_AT);
    // Both lengths come from the file, so they are held to their limits before the texts are used.
    // A path of 20 bytes and a version of 8 need 76 + 28 = 104 bytes in the view; with fewer,
    // substr would quietly give a shortened version instead of failing.
    if (made_from != source.identity || path_length != source.path.size() ||
        path_length > ci::MOST_PATH || version_length > ci::MOST_VERSION ||
        head.size() < ci::HEAD_BYTES + path_length + version_length ||
        head.substr(ci::HEAD_BYTES, path_length) != source.path) {
        return std::nullopt;
    }
    CountryCensus census;
    census.countries = ci::get_u32(head.data() + ci::COUNTRIES_AT);
    census.left_out = ci::get_u32(head.data() + ci::LEFT_OUT_AT);
    census.version = std::string(head.substr(ci::HEAD_BYTES + path_length, version_length));
    // An empty version passes, since all_of holds for an empty text; one with any other character
    // than digits refuses the index.
    if (!std::ranges::all_of(census.version, is_digit) || census.left_out > census.countries ||
        census.countries > ci::MOST_RECORDS) {
        return std::nullopt;
    }
    // Set only on success; on every refusal above the caller's value stays as it was.
    records_at = ci::HEAD_BYTES + path_length + version_length;
    return census;
}

}  // namespace

std::unique_ptr<CountryIndex> CountryIndex::open(FileSystem& files, const CountrySource& source) {
    try {
        std::unique_ptr<InputFile> file =
            files.open_read(std::string(COUNTRY_INDEX_NAME), SpecialFile::absent);
        // No file and a refused index both give nullptr, so a caller has one case to handle.
        return file ? open(std::move(file), source) : nullptr;
    } catch (const RunError&) {
        return nullptr;  // a directory of that name, or a file this run may not read
    }
}

// Checks the head, then works out where each list begins by adding up the sizes of those before
// it. With a path of 20 bytes and a version of 8 the entities begin at 104; two of them (16 bytes
// each) put the places at 136, and three places (24 each) put the exact keys at 208. No record is
// read here, only counts and sizes are compared.
std::unique_ptr<CountryIndex> CountryIndex::open(std::unique_ptr<InputFile> file,
                                                 const CountrySource& source) {
    std::uint64_t size = 0;
    // Filled with zeros because the count of strings is taken from it before the census is known
    // to be good: for a file shorter than the head, the missing fields then read as 0.
    std::array<char, HEAD_READ> head{};
    std::size_t got = 0;
    try {
        size = file->size();
        got = file->read_at(0, head.data(), head.size());
    } catch (const RunError&) {
        return nullptr;
    }
    std::uint64_t at = 0;
    std::optional<CountryCensus> census = census_in_head({head.data(), got}, source, at);
    const auto count_at = [&head](std::size_t field) { return ci::get_u32(head.data() + field); };
    const std::uint32_t strings = count_at(ci::STRINGS_AT);
    if (!census || strings > ci::MOST_STRINGS) {
        return nullptr;
    }
    std::unique_ptr<CountryIndex> index(new CountryIndex(std::move(file), std::move(*census)));
    // Each call moves `at` past the list it describes, so the four calls below must keep the order
    // of the lists in the file. The product is taken in 64 bits, so that a huge count cannot wrap
    // before the limits are checked.
    const auto records = [&at, &count_at](std::size_t count_field, std::size_t bytes) {
        const Records list{at, count_at(count_field), bytes};
        at += std::uint64_t{list.count} * bytes;
        return list;
    };
    index->entities_ = records(ci::ENTITIES_AT, ci::ENTITY_BYTES);
    index->places_ = records(ci::PLACES_AT, ci::PLACE_BYTES);
    index->exact_ = records(ci::EXACT_KEYS_AT, ci::KEY_BYTES);
    index->prefixes_ = records(ci::PREFIX_KEYS_AT, ci::KEY_BYTES);
    index->strings_at_ = at;
    index->strings_ = strings;
    for (const Records* list :
         {&index->entities_, &index->places_, &index->exact_, &index->prefixes_}) {
        if (list->count > ci::MOST_RECORDS) {
            return nullptr;
        }
    }
    // The entities are only the countries not left out, so they cannot outnumber the census. The
    // exact size match refuses a file that was cut short or added to, and means that each record
    // number below its count lay within the file when it was opened.
    if (index->entities_.count > index->census_.countries || at + strings != size) {
        return nullptr;
    }
    return index;
}

CountryIndex::CountryIndex(std::unique_ptr<InputFile> file, CountryCensus census)
    : file_(std::move(file)), census_(std::move(census)) {}

// A miss and a failure both come back as nullopt; this flag tells them apart. Nothing here resets
// it, so after one failure exact() and by_prefix() stop answering, and a caller has to ask
// broken() before it takes nullopt for "no country".
std::optional<Country> CountryIndex::fail() {
    broken_ = true;
    return std::nullopt;
}

// Does not set broken_ itself: false travels up through key_record() and lower_bound() until a
// lookup or country_at() turns it into fail(). A short read counts as a failure too.
bool CountryIndex::read_record(const Records& records, std::uint32_t n, char* into) {
    if (n >= records.count) {
        return false;
    }
    try {
        return file_->read_at(records.at + std::uint64_t{n} * records.bytes, into, records.bytes) ==
               records.bytes;
    } catch (const RunError&) {
        return false;  // the file went bad under the run: the country file answers instead
    }
}

std::optional<CountryIndex::KeyRecord> CountryIndex::key_record(const Records& keys,
                                                                std::uint32_t n, char* buffer) {
    if (!read_record(keys, n, buffer)) {
        return std::nullopt;
    }
    // A key that fills all of KEY_LENGTH has no NUL: find then gives npos and substr keeps the
    // whole. The view points into `buffer`, so it holds only until the next record is read there.
    const std::string_view key(buffer, ci::KEY_LENGTH);
    return KeyRecord{key.substr(0, key.find('\0')), ci::get_u32(buffer + ci::KEY_LENGTH),
                     ci::get_u32(buffer + ci::KEY_LENGTH + 4)};
}

// Keys before `low` are known to be below the text, keys from `high` on are not. For "VE" among
// "K", "VE", "W" it reads number 1 (high = 1), then number 0 (low = 1), and gives 1. An empty list
// gives 0 without a read; the largest allowed list takes at most 23 reads.
std::optional<std::uint32_t> CountryIndex::lower_bound(const Records& keys, std::string_view text) {
    std::uint32_t low = 0;
    std::uint32_t high = keys.count;
    std::array<char, ci::KEY_BYTES> buffer{};
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::optional<KeyRecord> record = key_record(keys, middle, buffer.data());
        if (!record) {
            return std::nullopt;
        }
        if (record->key < text) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::optional<Country> CountryIndex::exact(std::string_view call) {
    if (broken_ || call.size() > ci::KEY_LENGTH) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> at = lower_bound(exact_, call);
    if (!at) {
        return fail();
    }
    // The call sorts after every key: a plain miss, which must not mark the index as broken.
    if (*at == exact_.count) {
        return std::nullopt;
    }
    std::array<char, ci::KEY_BYTES> buffer{};
    const std::optional<KeyRecord> record = key_record(exact_, *at, buffer.data());
    if (!record) {
        return fail();
    }
    // The search gives only the place where the call would stand, so the key found there still has
    // to be compared.
    return record->key == call ? country_at(record->place) : std::nullopt;
}

// Finds the longest prefix of the text by one search and a walk up the parents. With "K", "KH6",
// "KL" and the text "KH7" the search gives number 2, "KL"; one back is "KH6", which does not begin
// the text, and its parent field, 1, leads to number 0, "K", which does.
std::optional<Country> CountryIndex::by_prefix(const PrefixPart& part) {
    if (broken_) {
        return std::nullopt;
    }
    const std::string_view text = part.text;
    const std::optional<std::uint32_t> at = lower_bound(prefixes_, text);
    if (!at) {
        return fail();
    }
    // The last key not above the text: every prefix of the file that the text begins with
    // begins that key too, so they are all on its chain of parents, longest first.
    std::array<char, ci::KEY_BYTES> buffer{};
    std::uint32_t candidate = *at;
    if (candidate < prefixes_.count) {
        const std::optional<KeyRecord> record = key_record(prefixes_, candidate, buffer.data());
        if (!record) {
            return fail();
        }
        if (record->key != text) {
            --candidate;  // wraps past 0 to a number beyond every list: none
        }
    } else {
        // Every key is below the text, so the last one is the candidate; in an empty list this
        // wraps as well, and the loop is not entered.
        --candidate;
    }
    // Each parent is shorter than its key, so a chain is no longer than a key.
    for (std::size_t steps = 0; candidate < prefixes_.count; ++steps) {
        const std::optional<KeyRecord> record = key_record(prefixes_, candidate, buffer.data());
        if (!record || steps > ci::KEY_LENGTH) {
            return fail();
        }
        // A key equal to passed_over is skipped, not taken as the end: the walk goes on to its
        // shorter parents.
        if (text.starts_with(record->key) && record->key != part.passed_over &&
            !record->key.empty()) {
            return country_at(record->place);
        }
        if (record->parent == 0) {
            return std::nullopt;
        }
        // A prefix sorts before the longer keys it begins, so a parent must have a lower number
        // than its child. Holding to that makes the number fall at each step, and a damaged chain
        // cannot go round in a circle.
        if (record->parent - 1 >= candidate) {
            return fail();
        }
        candidate = record->parent - 1;
    }
    return std::nullopt;
}

std::optional<Country> CountryIndex::country_at(std::uint32_t place) {
    std::array<char, ci::PLACE_BYTES> record{};
    std::array<char, ci::ENTITY_BYTES> entity{};
    if (!read_record(places_, place, record.data())) {
        return fail();
    }
    Country country;
    const std::uint32_t number = ci::get_u32(record.data());
    country.cq_zone = static_cast<unsigned char>(record[4]);
    country.itu_zone = static_cast<unsigned char>(record[5]);
    country.continent = std::string(record.data() + 6, 2);
    country.lat = std::bit_cast<double>(ci::get_u64(record.data() + 8));
    country.lon = std::bit_cast<double>(ci::get_u64(record.data() + 16));
    // The limits on latitude and longitude are written as negations so that a NaN, for which every
    // comparison is false, is refused too. The entity is read last, once the rest of the record
    // has passed, and read_record() checks its number.
    if (country.cq_zone < 1 || country.cq_zone > MAX_CQ_ZONE || country.itu_zone < 1 ||
        country.itu_zone > MAX_ITU_ZONE || !is_upper_letter(country.continent[0]) ||
        !is_upper_letter(country.continent[1]) || !(std::fabs(country.lat) <= 90) ||
        !(std::fabs(country.lon) <= 180) || !read_record(entities_, number, entity.data())) {
        return fail();
    }
    // The name's position and length are at offsets 0 and 4 of the entity, the label's at 8 and
    // 12; the label becomes the country's prefix.
    for (const auto& [text, offset] :
         {std::pair{&country.name, std::size_t{0}}, std::pair{&country.prefix, std::size_t{8}}}) {
        const std::uint32_t from = ci::get_u32(entity.data() + offset);
        const std::uint32_t length = ci::get_u32(entity.data() + offset + 4);
        // Added in 64 bits: in 32, a position of 4294967295 and a length of 2 would wrap to 1 and
        // pass.
        if (length > ci::MOST_STRING || std::uint64_t{from} + length > strings_) {
            return fail();
        }
        text->resize(length);
        try {
            if (file_->read_at(strings_at_ + from, text->data(), length) != length) {
                return fail();
            }
        } catch (const RunError&) {
            return fail();
        }
    }
    if (country.name.empty() || country.prefix.empty()) {
        return fail();
    }
    return country;
}

}  // namespace qeltra
