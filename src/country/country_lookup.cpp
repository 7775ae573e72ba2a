// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_lookup.h"

#include <memory>
#include <optional>
#include <string_view>

#include "base/run_error.h"
#include "country/country_index_format.h"
#include "country/country_index_reading.h"
#include "country/country_index_writing.h"
#include "country/country_matching.h"
#include "country/country_rules.h"
#include "country/country_table.h"

namespace qeltra {

namespace {

// Hands what a scan finds to two sinks, as if each had made the scan.
class BothSinks final : public CountryFileSink {
  public:
    // Only references are kept, so both sinks must outlive the scan this object is handed to. Each
    // call goes to `first` and then to `second` with the same arguments, so one pass over the text
    // serves both.
    BothSinks(CountryFileSink& first, CountryFileSink& second) : first_(first), second_(second) {}
    void country(const PlaceText& country, bool left_out) override {
        first_.country(country, left_out);
        second_.country(country, left_out);
    }
    void key(std::string_view key, KeyKind kind, const PlaceText& place) override {
        first_.key(key, kind, place);
        second_.key(key, kind, place);
    }

  private:
    CountryFileSink& first_;
    CountryFileSink& second_;
};

// The country file's identity, or why there is none to use: a path the system refuses is a
// file that cannot be read.
std::optional<FileIdentity> identity_of(FileSystem& files, const std::string& path,
                                        CountryFileText::Kind& why) {
    try {
        const std::optional<FileIdentity> identity = files.identity_of_path(path);
        // `why` is set even when an identity is returned, so it means something to the caller only
        // when the result is nullopt.
        why = CountryFileText::Kind::missing;
        return identity;
    } catch (const RunError&) {
        // Only a RunError becomes "unreadable"; any other exception passes through to the caller.
        why = CountryFileText::Kind::unreadable;
        return std::nullopt;
    }
}

// A scan of the text into `sink`, and into a table that becomes the index where `writer` is
// ready and the file is well formed; whether the index was made.
bool scan_and_index(std::string_view text, CountryFileSink& sink, CountryIndexWriter& writer,
                    const CountrySource& source, CountryScan& scan) {
    // With nowhere to write an index, no table is built and the sink alone takes the scan.
    if (!writer.ready()) {
        scan = scan_country_file(text, sink);
        return false;
    }
    CountryTable table;
    BothSinks both(sink, table);
    scan = scan_country_file(text, both);
    // `scan` already carries the verdict and the line to the caller; false says only that no index
    // was made. The table of a malformed file is dropped unsorted.
    if (!scan.well_formed) {
        return false;
    }
    // The sort has to come before the bytes are made: it puts the keys in order, settles
    // duplicates and fills in each prefix's parent.
    table.sort();
    const std::optional<std::string> bytes = country_index_bytes(table, source);
    return bytes && writer.put_in_place(*bytes);
}

}  // namespace

CountryLookup look_up_country(FileSystem& files, const std::string& path, const CallSign& call) {
    CountryLookup lookup;
    const std::optional<FileIdentity> identity = identity_of(files, path, lookup.file);
    if (!identity) {
        return lookup;
    }
    // The identity is taken before the text is read. If the file is replaced in between, the index
    // made below carries the earlier identity, not that of the new file.
    const CountrySource source{path, *identity};
    if (const std::unique_ptr<CountryIndex> index = CountryIndex::open(files, source)) {
        lookup.finding = country_by_rules(call, *index);
        // Asked only after the rules have run, because their lookups are what read the index. A
        // finding from a broken index is not returned: control falls through to the scan, and
        // every path from there sets `finding` anew.
        if (!index->broken()) {
            lookup.file = CountryFileText::Kind::read;
            return lookup;
        }
    }
    const CountryFileText text = read_country_file(files, path);
    lookup.file = text.kind;
    if (text.kind != CountryFileText::Kind::read) {
        // Clears what a broken index may have left in `finding` above.
        lookup.finding = {};
        return lookup;
    }
    CallMatcher matcher(call);
    CountryIndexWriter writer(files);
    CountryScan scan;
    // The result is ignored on purpose: the matcher has seen every key whether or not an index
    // could be made, so the answer does not depend on it.
    scan_and_index(text.text, matcher, writer, source, scan);
    if (!scan.well_formed) {
        // `file` stays `read` here: the text was obtained, and it is the finding that says it is
        // malformed.
        lookup.finding = {};
        lookup.finding.kind = CountryFinding::Kind::malformed;
        lookup.finding.line = scan.line;
        return lookup;
    }
    lookup.finding = country_by_rules(call, matcher);
    return lookup;
}

CountryFileState country_file_state(FileSystem& files, const std::string& path, bool make_index) {
    CountryFileState state;
    CountryFileText::Kind why = CountryFileText::Kind::missing;
    const std::optional<FileIdentity> identity = identity_of(files, path, why);
    // The empty identity only fills the field. Without a real one the index is not opened, and the
    // switch below returns before `source` is used again.
    const CountrySource source{path, identity.value_or(FileIdentity{})};
    if (identity) {
        if (const std::unique_ptr<CountryIndex> index = CountryIndex::open(files, source)) {
            state.kind = CountryFileState::Kind::indexed;
            state.census = index->census();
            return state;
        }
    }
    const CountryFileText text =
        identity ? read_country_file(files, path) : CountryFileText{why, {}};
    switch (text.kind) {
        case CountryFileText::Kind::missing:
            state.kind = CountryFileState::Kind::missing;
            return state;
        case CountryFileText::Kind::unreadable:
            state.kind = CountryFileState::Kind::unreadable;
            return state;
        case CountryFileText::Kind::too_large:
            state.kind = CountryFileState::Kind::too_large;
            return state;
        case CountryFileText::Kind::read:
            break;
    }
    CensusTaker taker;
    CountryScan scan;
    if (make_index) {
        // The writer exists only on this branch, so a call without `make_index` creates no
        // temporary file.
        CountryIndexWriter writer(files);
        state.made = scan_and_index(text.text, taker, writer, source, scan);
    } else {
        scan = scan_country_file(text.text, taker);
    }
    state.kind =
        scan.well_formed ? CountryFileState::Kind::scanned : CountryFileState::Kind::malformed;
    // Census and line are copied whatever the kind; which of them counts depends on `kind`. For a
    // malformed file the census covers only what the scan handed over.
    state.census = taker.census;
    state.line = scan.line;
    return state;
}

}  // namespace qeltra
