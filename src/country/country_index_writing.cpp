// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_index_writing.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/run_error.h"

namespace qeltra {

namespace {

namespace ci = country_index;

// The key may be at most KEY_LENGTH bytes, since the padding is an unsigned difference. Padding
// gives all records one length, which lets the reader find record n by multiplication.
void put_key(std::string& out, const CountryTable::Key& key) {
    out += key.key;
    out.append(ci::KEY_LENGTH - key.key.size(), '\0');
    ci::put_u32(out, key.place);
    ci::put_u32(out, key.parent);
}

// The index's head: its format, the identity of the file it was made from, its census, the
// counts of its records and strings, then the file's path and version.
std::string index_head(const CountryTable& table, const CountrySource& source,
                       std::size_t strings) {
    const CountryCensus& census = table.census();
    // The fields are appended without offsets, so their order and widths alone must match the *_AT
    // constants: 8 + 4 bytes, four u64 up to 44, seven u32 up to 72, two u16 up to HEAD_BYTES, 76.
    std::string out(ci::MAGIC);
    ci::put_u32(out, ci::FORMAT);
    ci::put_u64(out, source.identity.volume);
    ci::put_u64(out, source.identity.file);
    ci::put_u64(out, source.identity.size);
    ci::put_u64(out, static_cast<std::uint64_t>(source.identity.modified));
    ci::put_u32(out, static_cast<std::uint32_t>(census.countries));
    ci::put_u32(out, static_cast<std::uint32_t>(census.left_out));
    ci::put_u32(out, static_cast<std::uint32_t>(table.entities().size()));
    ci::put_u32(out, static_cast<std::uint32_t>(table.places().size()));
    ci::put_u32(out, static_cast<std::uint32_t>(table.exact_keys().size()));
    ci::put_u32(out, static_cast<std::uint32_t>(table.prefix_keys().size()));
    ci::put_u32(out, static_cast<std::uint32_t>(strings));
    // The narrowing loses nothing, because country_index_bytes() has held both lengths to their
    // limits before it calls this.
    ci::put_u16(out, static_cast<std::uint16_t>(source.path.size()));
    ci::put_u16(out, static_cast<std::uint16_t>(census.version.size()));
    out += source.path;
    out += census.version;
    return out;
}

}  // namespace

std::optional<std::string> country_index_bytes(const CountryTable& table,
                                               const CountrySource& source) {
    const CountryCensus& census = table.census();
    std::size_t strings = 0;
    for (const CountryTable::Entity& entity : table.entities()) {
        if (entity.name.size() > ci::MOST_STRING || entity.label.size() > ci::MOST_STRING) {
            return std::nullopt;
        }
        strings += entity.name.size() + entity.label.size();
    }
    // The census count is included because the reader holds it to the same limit as the lists. A
    // table over any of these limits gives no bytes at all, instead of an index the reader would
    // refuse.
    const std::size_t most_records =
        std::max({table.entities().size(), table.places().size(), table.exact_keys().size(),
                  table.prefix_keys().size(), census.countries});
    if (most_records > ci::MOST_RECORDS || strings > ci::MOST_STRINGS ||
        source.path.size() > ci::MOST_PATH || census.version.size() > ci::MOST_VERSION) {
        return std::nullopt;
    }
    std::string out = index_head(table, source, strings);
    // Positions count from the start of the strings, not of the file. "Canada" with the label "VE"
    // as the first entity gives 0, 6, 6, 2, and the next name begins at 8.
    std::uint32_t at = 0;
    for (const CountryTable::Entity& entity : table.entities()) {
        const auto name = static_cast<std::uint32_t>(entity.name.size());
        const auto label = static_cast<std::uint32_t>(entity.label.size());
        ci::put_u32(out, at);
        ci::put_u32(out, name);
        ci::put_u32(out, at + name);
        ci::put_u32(out, label);
        at += name + label;
    }
    for (const CountryTable::Place& place : table.places()) {
        ci::put_u32(out, place.entity);
        out += static_cast<char>(place.cq_zone);
        out += static_cast<char>(place.itu_zone);
        // Must be exactly two bytes, or the record would not come to PLACE_BYTES (4 + 1 + 1 + 2 +
        // 8 + 8 = 24) and everything after it would be shifted.
        out += place.continent;
        ci::put_u64(out, std::bit_cast<std::uint64_t>(place.lat));
        ci::put_u64(out, std::bit_cast<std::uint64_t>(place.lon));
    }
    // Nothing is sorted here: the reader's binary search relies on the table's lists being in byte
    // order already, and the parent numbers on that order being kept.
    for (const CountryTable::Key& key : table.exact_keys()) {
        put_key(out, key);
    }
    for (const CountryTable::Key& key : table.prefix_keys()) {
        put_key(out, key);
    }
    // Has to run through the entities in the same order as the loop that gave out the positions,
    // name before label, with nothing between them.
    for (const CountryTable::Entity& entity : table.entities()) {
        out += entity.name;
        out += entity.label;
    }
    return out;
}

CountryIndexWriter::CountryIndexWriter(FileSystem& files) : files_(files) {
    try {
        temporary_ = files_.create_temporary(std::string(COUNTRY_INDEX_NAME));
    } catch (const RunError&) {
        // A directory this run may not write: the index is left to one that may.
        temporary_ = {};
    }
}

// After a successful put_in_place() the temporary name is empty, so this removes nothing;
// otherwise the unused temporary file goes.
CountryIndexWriter::~CountryIndexWriter() {
    discard();
}

// The bytes go to the temporary file, which is renamed only after the write and the close have
// succeeded. A RunError from either skips the rename, so a half-written file never takes the
// index's name.
bool CountryIndexWriter::put_in_place(std::string_view bytes) {
    if (!ready()) {
        return false;
    }
    try {
        temporary_.file->write(bytes);
        temporary_.file->close();
        temporary_.file.reset();
        files_.rename(temporary_.name, std::string(COUNTRY_INDEX_NAME));
        temporary_.name.clear();
        return true;
    } catch (const RunError&) {
        discard();
        return false;
    }
}

// Can be called repeatedly: the name is cleared even when the removal fails, so a later call, such
// as the destructor's after a failed put_in_place(), does not try again. The file is let go before
// it is removed by name.
void CountryIndexWriter::discard() {
    temporary_.file.reset();
    if (temporary_.name.empty()) {
        return;
    }
    try {
        files_.remove(temporary_.name);
    } catch (const RunError&) {
        // A temporary file left over is harmless; the index's own name was never touched.
    }
    temporary_.name.clear();
}

}  // namespace qeltra
