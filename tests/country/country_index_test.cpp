// SPDX-License-Identifier: GPL-3.0-or-later
// The prepared index of the country file: the same answers as the scan of the whole file, over
// every label, every exact call and a seeded set of calls, on the fixture and on Debian's file;
// trusted only while the country file is unchanged and only within its own bounds; made and
// replaced by the runs that find none, never failing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "country/call_sign.h"
#include "country/country_file.h"
#include "country/country_index_format.h"
#include "country/country_index_reading.h"
#include "country/country_index_writing.h"
#include "country/country_lookup.h"
#include "country/country_matching.h"
#include "country/country_report.h"
#include "country/country_rules.h"
#include "country/country_table.h"
#include "platform/memory_file_system.h"
#include "run/settings.h"

namespace qeltra {
namespace {

const std::string COUNTRY_FILE = "CTY.DAT";
const std::string INDEX(COUNTRY_INDEX_NAME);

std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The table of a well-formed text, sorted.
CountryTable table_of(std::string_view text) {
    CountryTable table;
    EXPECT_TRUE(scan_country_file(text, table).well_formed);
    table.sort();
    return table;
}

// Two findings alike in everything a reply shows, the positions to the bit.
void expect_same(const CountryFinding& index, const CountryFinding& scan, std::string_view call) {
    ASSERT_EQ(index.kind, scan.kind) << call;
    EXPECT_EQ(index.country.name, scan.country.name) << call;
    EXPECT_EQ(index.country.prefix, scan.country.prefix) << call;
    EXPECT_EQ(index.country.continent, scan.country.continent) << call;
    EXPECT_EQ(index.country.cq_zone, scan.country.cq_zone) << call;
    EXPECT_EQ(index.country.itu_zone, scan.country.itu_zone) << call;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(index.country.lat),
              std::bit_cast<std::uint64_t>(scan.country.lat))
        << call;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(index.country.lon),
              std::bit_cast<std::uint64_t>(scan.country.lon))
        << call;
}

// The calls to compare on a file: every key of it as a call (its labels, its exact calls, its
// prefixes), each also with suffixes and in the forms the rules read apart, and a seeded set of
// calls made of a prefix of the file and letters and digits after it.
std::vector<std::string> calls_of(const CountryTable& table) {
    std::vector<std::string> calls;
    const auto add = [&calls](const std::string& call) {
        if (!call_sign_fault(call)) {
            calls.push_back(call);
        }
    };
    for (const CountryTable::Key& key : table.exact_keys()) {
        add(key.key);
        add(key.key + "/P");
        add(key.key + "/MM");
    }
    std::mt19937 random(20230502);
    constexpr std::string_view CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const auto pick = [&random](std::string_view from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    for (const CountryTable::Key& key : table.prefix_keys()) {
        add(key.key);
        std::string call = key.key;
        for (std::size_t n = std::uniform_int_distribution<std::size_t>(0, 4)(random); n > 0; --n) {
            call += pick(CHARACTERS);
        }
        add(call);
        add("G4ABC/" + key.key);
        add(key.key + "/W1AW");
        add(call + "/" + std::string(1, pick("0123456789")));
        add(call + "/QQ");
    }
    for (int n = 0; n < 2000; ++n) {
        std::string call;
        for (std::size_t length = std::uniform_int_distribution<std::size_t>(1, 8)(random);
             length > 0; --length) {
            call += pick(CHARACTERS);
        }
        add(call);
    }
    for (const char* kg4 : {"KG4", "KG4AA", "KG4AAA", "KG4A", "KG4AA/P", "W1AW/KG4", "KG4/W1AW"}) {
        add(kg4);
    }
    return calls;
}

// The matchers of many calls fed by one scan: each key goes to the matchers whose questions it
// can answer (an exact key to those asking for that call, a prefix to those with a part it
// begins), which are the only ones that take it.
class ManyMatchers final : public CountryFileSink {
  public:
    explicit ManyMatchers(const std::vector<std::string>& calls) {
        signs_.reserve(calls.size());
        matchers_.reserve(calls.size());
        for (const std::string& call : calls) {
            const CallSign& sign = signs_.emplace_back(read_call_sign(call));
            CallMatcher& matcher = matchers_.emplace_back(sign);
            for (const std::string* exact : {&sign.exact, &sign.exact_without_suffixes}) {
                exact_[*exact].push_back(&matcher);
            }
            for (const PrefixPart* part : {&sign.country_part, &sign.own_part}) {
                for (std::size_t length = 1; length <= part->text.size(); ++length) {
                    prefix_[part->text.substr(0, length)].push_back(&matcher);
                }
            }
        }
    }

    void country(const PlaceText& /*country*/, bool /*left_out*/) override {}
    void key(std::string_view key, KeyKind kind, const PlaceText& place) override {
        auto& by = kind == KeyKind::prefix ? prefix_ : exact_;
        const auto found = by.find(std::string(key));
        if (found != by.end()) {
            for (CallMatcher* matcher : found->second) {
                matcher->key(key, kind, place);
            }
        }
    }

    // The scan's finding for call number `n`.
    CountryFinding finding(std::size_t n) { return country_by_rules(signs_[n], matchers_[n]); }
    const CallSign& sign(std::size_t n) { return signs_[n]; }

  private:
    std::vector<CallSign> signs_;
    std::vector<CallMatcher> matchers_;
    std::map<std::string, std::vector<CallMatcher*>> exact_;
    std::map<std::string, std::vector<CallMatcher*>> prefix_;
};

// On a text: the index made from it gives the scan's answer for every call of calls_of.
void expect_index_answers_as_scan(const std::string& text) {
    const CountryTable table = table_of(text);
    const CountrySource source{COUNTRY_FILE, {1, 2, text.size(), 3}};
    const std::optional<std::string> bytes = country_index_bytes(table, source);
    ASSERT_TRUE(bytes);
    test::MemoryFileSystem files;
    files.files[INDEX] = *bytes;
    const std::unique_ptr<CountryIndex> index = CountryIndex::open(files, source);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->census().countries, table.census().countries);
    EXPECT_EQ(index->census().version, table.census().version);
    const std::vector<std::string> calls = calls_of(table);
    ManyMatchers scan(calls);
    ASSERT_TRUE(scan_country_file(text, scan).well_formed);
    for (std::size_t n = 0; n < calls.size(); ++n) {
        expect_same(country_by_rules(scan.sign(n), *index), scan.finding(n), calls[n]);
        ASSERT_FALSE(index->broken()) << calls[n];
    }
    EXPECT_GT(calls.size(), table.exact_keys().size());
    // The scan of many calls at once gives what the scan of one does, for a sample of them.
    for (std::size_t n = 0; n < calls.size(); n += calls.size() / 50 + 1) {
        expect_same(scan.finding(n), find_country(text, scan.sign(n)), calls[n]);
    }
}

TEST(CountryIndex, AnswersAsTheScanOnTheFixture) {
    expect_index_answers_as_scan(file_text(QELTRA_TEST_COUNTRY_FILE));
}

TEST(CountryIndex, AnswersAsTheScanOnDebiansFile) {
    if (!std::filesystem::exists(std::string(DEFAULT_COUNTRY_FILE))) {
        GTEST_SKIP() << DEFAULT_COUNTRY_FILE << " is not installed (Debian package hamradio-files)";
    }
    expect_index_answers_as_scan(file_text(std::string(DEFAULT_COUNTRY_FILE)));
}

// The keys as the rules see them: a label only where no exact entry is the same call, the
// first of equal keys, every prefix's parent the longest prefix that begins it.
TEST(CountryIndex, TheTableSettlesTheOrderOfEqualKeys) {
    const std::string text =
        "One: 05: 08: NA: 1.00: 1.00: 5.0: AB:\n AB,ABC,A,=AB/P,=XY;\n"
        "Two: 05: 08: NA: 2.00: 2.00: 5.0: XY:\n ABC,ABCD,=AB/P;\n"
        "Three: 05: 08: NA: 3.00: 3.00: 5.0: *ZZ:\n ABCDE;\n";
    const CountryTable table = table_of(text);
    std::vector<std::string> keys;
    for (const CountryTable::Key& key : table.exact_keys()) {
        keys.push_back(key.key + "@" + table.entities()[table.places()[key.place].entity].name);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"AB@One", "AB/P@One", "XY@One"}));
    keys.clear();
    for (const CountryTable::Key& key : table.prefix_keys()) {
        const std::string parent = key.parent == 0 ? "-" : table.prefix_keys()[key.parent - 1].key;
        keys.push_back(key.key + "<" + parent + "@" +
                       table.entities()[table.places()[key.place].entity].name);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"A<-@One", "AB<A@One", "ABC<AB@One", "ABCD<ABC@Two"}));
    EXPECT_EQ(table.census().countries, 3U);
    EXPECT_EQ(table.census().left_out, 1U);
}

class CountryIndexRuns : public ::testing::Test {
  protected:
    test::MemoryFileSystem files;
    const std::string fixture = file_text(QELTRA_TEST_COUNTRY_FILE);

    void SetUp() override { files.files[COUNTRY_FILE] = fixture; }

    std::string line_of(const std::string& call) {
        const CountryLookup lookup = look_up_country(files, COUNTRY_FILE, read_call_sign(call));
        if (lookup.file != CountryFileText::Kind::read) {
            return "(file)";
        }
        if (lookup.finding.kind == CountryFinding::Kind::malformed) {
            return "(malformed at " + std::to_string(lookup.finding.line) + ")";
        }
        return lookup.finding.kind == CountryFinding::Kind::found ? lookup.finding.country.name
                                                                  : "(none)";
    }

    // No file but the country file and, where `index`, the index.
    void expect_only_files(bool index) {
        std::vector<std::string> names;
        for (const auto& [name, content] : files.files) {
            names.push_back(name);
        }
        const std::vector<std::string> expected =
            index ? std::vector<std::string>{COUNTRY_FILE, INDEX}
                  : std::vector<std::string>{COUNTRY_FILE};
        EXPECT_EQ(names, expected);
    }
};

// The first lookup makes the index; the next ones answer from it alone, as long as the country
// file is the same: one that can no longer be read still answers from the index.
TEST_F(CountryIndexRuns, TheFirstLookupMakesTheIndexAndTheNextUseIt) {
    EXPECT_EQ(line_of("K1ABC"), "Testland West");
    expect_only_files(true);
    const std::string made = files.files[INDEX];
    files.inject_fault(test::FileOp::open_read, COUNTRY_FILE, 75);
    EXPECT_EQ(line_of("VK6ABC"), "Far Island");
    EXPECT_EQ(line_of("KG4AB"), "Bay Base");
    EXPECT_EQ(files.files[INDEX], made);
    // The report reads the index too, and says what the scan says.
    EXPECT_EQ(country_file_report(files, COUNTRY_FILE),
              "country file CTY.DAT: 11 countries (10 of the DXCC list)\n");
    files.clear_faults();
    files.files.erase(INDEX);
    EXPECT_EQ(country_file_report(files, COUNTRY_FILE),
              "country file CTY.DAT: 11 countries (10 of the DXCC list)\n");
}

// A country file written again, or another at the setting's path, is not the index's: the
// lookup reads the file and makes the index afresh.
TEST_F(CountryIndexRuns, AChangedCountryFileIsNotTheIndexs) {
    EXPECT_EQ(line_of("K1ABC"), "Testland West");
    const std::string renamed = "Testland Wide";
    files.files[COUNTRY_FILE].replace(0, renamed.size(), renamed);  // the same size
    files.touch(COUNTRY_FILE);
    EXPECT_EQ(line_of("K1ABC"), renamed);
    // Put in place by a rename, as a package does: another file of the same bytes.
    files.files["NEW.DAT"] = fixture;
    files.rename("NEW.DAT", COUNTRY_FILE);
    EXPECT_EQ(line_of("K1ABC"), "Testland West");
    // The index of another path is not this one's.
    files.files["OTHER.DAT"] = fixture;
    files.files["OTHER.DAT"].replace(0, renamed.size(), renamed);
    EXPECT_EQ(look_up_country(files, "OTHER.DAT", read_call_sign("K1ABC")).finding.country.name,
              renamed);
}

// Where the index cannot be written the answers come from the scan, and no run fails; a
// malformed country file makes no index.
TEST_F(CountryIndexRuns, NoIndexWhereItCannotBeWritten) {
    const std::string temporary = INDEX + std::string(test::MemoryFileSystem::TEMPORARY);
    for (const test::FileOp op :
         {test::FileOp::create_temporary, test::FileOp::write, test::FileOp::close}) {
        files.inject_fault(op, temporary, 75);
        EXPECT_EQ(line_of("K1ABC"), "Testland West");
        EXPECT_EQ(line_of("VK6ABC"), "Far Island");
        expect_only_files(false);
        files.clear_faults();
    }
    files.inject_fault(test::FileOp::rename, INDEX, 75);
    EXPECT_EQ(line_of("K1ABC"), "Testland West");
    expect_only_files(false);
    files.clear_faults();
    files.files[COUNTRY_FILE] += "Land: 41:\n";
    EXPECT_EQ(line_of("K1ABC"),
              "(malformed at " +
                  std::to_string(std::count(fixture.begin(), fixture.end(), '\n') + 1) + ")");
    expect_only_files(false);
    files.inject_fault(test::FileOp::identity, COUNTRY_FILE, 75);
    EXPECT_EQ(line_of("K1ABC"), "(file)");
    files.clear_faults();
    files.files.erase(COUNTRY_FILE);
    EXPECT_EQ(line_of("K1ABC"), "(file)");
}

// An index out of its form, or one whose numbers point outside it, is not used: the answer is
// the scan's, and the index is made afresh.
TEST_F(CountryIndexRuns, AnIndexOutOfItsBoundsIsNotUsed) {
    namespace ci = country_index;
    EXPECT_EQ(line_of("VK6XYZ/P"), "Far Island");
    const std::string made = files.files[INDEX];
    const auto count = [&made](std::size_t field) { return ci::get_u32(made.data() + field); };
    // Where each list of records begins.
    const std::size_t entities_at = ci::HEAD_BYTES + COUNTRY_FILE.size();
    const std::size_t places_at = entities_at + count(ci::ENTITIES_AT) * ci::ENTITY_BYTES;
    const std::size_t exact_at = places_at + count(ci::PLACES_AT) * ci::PLACE_BYTES;
    const std::size_t prefixes_at = exact_at + count(ci::EXACT_KEYS_AT) * ci::KEY_BYTES;
    const auto with = [&made](std::size_t at, std::string_view bytes) {
        std::string changed = made;
        changed.replace(at, bytes.size(), bytes);
        return changed;
    };
    // The same bytes at `offset` in every record of a list.
    const auto in_every = [&made](std::size_t at, std::size_t records, std::size_t bytes,
                                  std::size_t offset, std::string_view value) {
        std::string changed = made;
        for (std::size_t n = 0; n < records; ++n) {
            changed.replace(at + n * bytes + offset, value.size(), value);
        }
        return changed;
    };
    const std::string past_the_end("\xFF\xFF\0\0", 4);
    const std::string spoiled[] = {
        "",
        made.substr(0, made.size() - 1),  // cut short
        made + "x",                       // longer than its parts
        with(0, "QLTRCIDY"),              // another kind of file
        with(ci::FORMAT_AT, std::string("\2\0\0\0", 4)),
        with(ci::EXACT_KEYS_AT, std::string("\xFF\xFF\xFF\xFF", 4)),  // a count past the bound
        in_every(exact_at, count(ci::EXACT_KEYS_AT), ci::KEY_BYTES, ci::KEY_LENGTH,
                 past_the_end),  // places past the end
        in_every(prefixes_at, count(ci::PREFIX_KEYS_AT), ci::KEY_BYTES, ci::KEY_LENGTH,
                 past_the_end),
        in_every(places_at, count(ci::PLACES_AT), ci::PLACE_BYTES, 0, past_the_end),  // entities
        in_every(places_at, count(ci::PLACES_AT), ci::PLACE_BYTES, 4, "\x63"),        // CQ zone 99
        in_every(places_at, count(ci::PLACES_AT), ci::PLACE_BYTES, 6, "a1"),  // no continent
        in_every(places_at, count(ci::PLACES_AT), ci::PLACE_BYTES, 8,
                 std::string(8, '\xFF')),  // latitude NaN
        in_every(entities_at, count(ci::ENTITIES_AT), ci::ENTITY_BYTES, 0,
                 past_the_end),  // names past the strings
        in_every(entities_at, count(ci::ENTITIES_AT), ci::ENTITY_BYTES, 12,
                 std::string("\0\1\0\0", 4)),  // labels over a line long
        // A prefix whose parent does not come before it would make its chain go round.
        in_every(prefixes_at, count(ci::PREFIX_KEYS_AT), ci::KEY_BYTES, ci::KEY_LENGTH + 4,
                 std::string("\xFF\0\0\0", 4)),
    };
    for (const std::string& index : spoiled) {
        files.files[INDEX] = index;
        EXPECT_EQ(line_of("VK6XYZ/P"), "Far Island");
        EXPECT_EQ(line_of("K0ABC"), "Testland West");
        EXPECT_EQ(line_of("QQ1ABC"), "(none)");
        EXPECT_EQ(files.files[INDEX], made) << "made afresh";
    }
}

// What qeltra --prepare says, and whether there is an index to use after it.
TEST_F(CountryIndexRuns, PreparingTheIndexSaysWhatCameOfIt) {
    const std::string file = "country file CTY.DAT: 11 countries (10 of the DXCC list)\n";
    IndexPreparation made = prepare_country_index(files, COUNTRY_FILE, "DIR/QELTRA.IDX");
    EXPECT_TRUE(made.ready);
    EXPECT_EQ(made.line, "DIR/QELTRA.IDX: made, " + file);
    expect_only_files(true);
    made = prepare_country_index(files, COUNTRY_FILE, "DIR/QELTRA.IDX");
    EXPECT_TRUE(made.ready);
    EXPECT_EQ(made.line, "DIR/QELTRA.IDX: up to date, " + file);
    files.touch(COUNTRY_FILE);
    files.inject_fault(test::FileOp::create_temporary,
                       INDEX + std::string(test::MemoryFileSystem::TEMPORARY), 75);
    made = prepare_country_index(files, COUNTRY_FILE, "DIR/QELTRA.IDX");
    EXPECT_FALSE(made.ready);
    EXPECT_EQ(made.line,
              "DIR/QELTRA.IDX: cannot be written here, so every BR P reads the whole " + file);
    files.clear_faults();
    files.files.erase(COUNTRY_FILE);
    made = prepare_country_index(files, COUNTRY_FILE, "DIR/QELTRA.IDX");
    EXPECT_FALSE(made.ready);
    EXPECT_EQ(made.line,
              "DIR/QELTRA.IDX: not made, country file CTY.DAT: there is none, so BR "
              "P answers no call\n");
}

}  // namespace
}  // namespace qeltra
