// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the country index on fuzzed bytes: any bytes as the index file, taken as made
// from the country file its own head names (so that the reader goes past the trust check), and
// looked up for a set of calls and for calls made of the input. Every lookup ends, reads
// nothing outside the file (AddressSanitizer), and answers only countries within the bounds of
// the country file's form; a census of digits only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "country/call_sign.h"
#include "country/country_file.h"
#include "country/country_index_format.h"
#include "country/country_index_reading.h"
#include "country/country_rules.h"
#include "fuzz_check.h"
#include "platform/memory_file_system.h"

namespace {

namespace ci = qeltra::country_index;

// Calls of every form the rules read apart.
constexpr std::string_view CALLS[] = {"K1ABC",    "KH6XX",     "VK6XYZ/P", "W1AW/4",   "KG4AB",
                                      "KG4ABC",   "W1AW/KG4",  "K1ABC/MM", "FT/W",     "G4ABC/QQ",
                                      "VK6/K1AB", "K1ABC/VK6", "A",        "ZZZZZZZZ", "0"};

// The source the head names: its identity and its path, read as the reader reads them.
qeltra::CountrySource source_in(std::string_view bytes) {
    qeltra::CountrySource source;
    if (bytes.size() < ci::HEAD_BYTES) {
        return source;
    }
    const char* head = bytes.data();
    source.identity = {ci::get_u64(head + ci::SOURCE_VOLUME_AT),
                       ci::get_u64(head + ci::SOURCE_FILE_AT),
                       ci::get_u64(head + ci::SOURCE_SIZE_AT),
                       static_cast<std::int64_t>(ci::get_u64(head + ci::SOURCE_WRITTEN_AT))};
    const std::size_t length = ci::get_u16(head + ci::PATH_LENGTH_AT);
    source.path = std::string(bytes.substr(ci::HEAD_BYTES, length));
    return source;
}

void check_country(const qeltra::Country& country, std::string_view call) {
    FUZZ_CHECK(!country.name.empty() && country.name.size() <= ci::MOST_STRING, call);
    FUZZ_CHECK(!country.prefix.empty() && country.prefix.size() <= ci::MOST_STRING, call);
    FUZZ_CHECK(country.continent.size() == 2 && country.continent[0] >= 'A' &&
                   country.continent[0] <= 'Z' && country.continent[1] >= 'A' &&
                   country.continent[1] <= 'Z',
               call);
    FUZZ_CHECK(country.cq_zone >= 1 && country.cq_zone <= qeltra::MAX_CQ_ZONE, call);
    FUZZ_CHECK(country.itu_zone >= 1 && country.itu_zone <= qeltra::MAX_ITU_ZONE, call);
    FUZZ_CHECK(std::fabs(country.lat) <= 90 && std::fabs(country.lon) <= 180, call);
}

void look_up(qeltra::CountryIndex& index, std::string_view call) {
    if (qeltra::call_sign_fault(call)) {
        return;
    }
    const qeltra::CountryFinding finding =
        qeltra::country_by_rules(qeltra::read_call_sign(call), index);
    FUZZ_CHECK(finding.kind != qeltra::CountryFinding::Kind::malformed, call);
    if (finding.kind == qeltra::CountryFinding::Kind::found) {
        FUZZ_CHECK(!index.broken(), call);
        check_country(finding.country, call);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qeltra::test::MemoryFileSystem files;
    files.files[std::string(qeltra::COUNTRY_INDEX_NAME)] = std::string(bytes);
    const std::unique_ptr<qeltra::CountryIndex> index =
        qeltra::CountryIndex::open(files, source_in(bytes));
    if (!index) {
        return 0;
    }
    const qeltra::CountryCensus& census = index->census();
    FUZZ_CHECK(census.left_out <= census.countries, "census");
    for (const char c : census.version) {
        FUZZ_CHECK(c >= '0' && c <= '9', census.version);
    }
    for (const std::string_view call : CALLS) {
        look_up(*index, call);
    }
    // Calls from the input's last bytes, folded onto the characters of a call.
    constexpr std::string_view CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
    std::string call;
    for (std::size_t i = size > qeltra::MAX_CALL_SIGN ? size - qeltra::MAX_CALL_SIGN : 0; i < size;
         ++i) {
        call += CHARACTERS[data[i] % CHARACTERS.size()];
        look_up(*index, call);
    }
    return 0;
}
