// SPDX-License-Identifier: GPL-3.0-or-later
#include "country/country_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "country/call_sign.h"
#include "country/country_file_reading.h"
#include "country/country_matching.h"
#include "country/file_text.h"
#include "platform/memory_file_system.h"
#include "run/settings.h"

namespace qeltra {
namespace {

using test::file_text;

// Checks the call, then looks it up regardless: the check is an EXPECT since gtest's ASSERT macros
// can't be used in a function that returns a value. A mistyped call in a test's table is therefore
// reported by name and the test goes on to its other rows.
CountryFinding country_of(std::string_view text, std::string_view call) {
    EXPECT_FALSE(call_sign_fault(call)) << call;
    return find_country(text, read_call_sign(call));
}

TEST(CallSign, FaultsNamed) {
    struct Case {
        std::string_view word;
        CallSignFault::Kind kind;
        std::size_t position;
    };
    // A wrong character is placed by counting from 1: in G4-AB the hyphen is 3, and in G4//AB the
    // second slash, the one with nothing before it, is 4. A slash at either end is at fault too. A
    // wrong length has no place to point to and gives 0, for the empty word as for the one of 17
    // letters.
    const Case cases[] = {
        {"", CallSignFault::Kind::length, 0},
        {"ABCDEFGHIJKLMNOPQ", CallSignFault::Kind::length, 0},
        {"G4-AB", CallSignFault::Kind::character, 3},
        {"/G4AB", CallSignFault::Kind::character, 1},
        {"G4AB/", CallSignFault::Kind::character, 5},
        {"G4//AB", CallSignFault::Kind::character, 4},
    };
    for (const Case& c : cases) {
        const std::optional<CallSignFault> fault = call_sign_fault(c.word);
        // Ends the test here if no fault came back, since the next two lines dereference the
        // optional.
        ASSERT_TRUE(fault) << c.word;
        EXPECT_EQ(fault->kind, c.kind) << c.word;
        EXPECT_EQ(fault->position, c.position) << c.word;
    }
    // The other side of the rules above: a lone letter passes, and so do three slashes in one
    // call, as long as no part between them is empty.
    for (const std::string_view fine :
         {"G4ABC", "VK6/G4ABC/P", "DL/G4AB/P/MM", "K", "W1AW/4", "FR/F5NHJ/E"}) {
        EXPECT_FALSE(call_sign_fault(fine)) << fine;
    }
}

TEST(CountryFile, EachRuleOfTheFormat) {
    const std::string text = file_text(QELTRA_TEST_COUNTRY_FILE);
    // An empty text would count as malformed, so a fixture that can't be read stops here once
    // instead of failing the first lookup with a misleading kind.
    ASSERT_FALSE(text.empty());
    struct Case {
        std::string_view call;
        std::string_view name;
        int cq;
        int itu;
        std::string_view continent;
        double lat;
        double lon;
    };
    // Several rows only mean something in pairs. KH6ABC goes to the islands by its prefix, while
    // KH6XX, under the same prefix, goes to Testland West by its exact entry. A lone digit after
    // the slash takes the place of the call's own: UA1ABC/9 answers as a UA9 call, and UA9ABC/1 as
    // a UA1 call. W1AW/4 shows that such a change may also leave the country as it was.
    const Case cases[] = {
        {"K1ABC", "Testland West", 5, 8, "NA", 37.60, -91.87},         // longitudes West positive
        {"K0ABC", "Testland West", 4, 7, "NA", 37.60, -91.87},         // zones of the alias
        {"KH6ABC", "Testland Islands", 31, 61, "OC", 21.12, -157.48},  // the longer prefix
        {"KH6XX", "Testland West", 5, 8, "NA", 37.60, -91.87},         // an exact call first
        {"KH6XX/P", "Testland West", 5, 8, "NA", 37.60, -91.87},       // ... without its suffix
        {"N2NL/MM", "Testland West", 7, 8, "NA", 37.60, -91.87},       // exact before maritime
        {"K1ABC/QRP", "Testland West", 5, 8, "NA", 37.60, -91.87},
        {"W1AW/4", "Testland West", 5, 8, "NA", 37.60, -91.87},
        {"VP2ABC", "Shared One", 11, 11, "NA", 17.07, -61.80},  // a prefix of VP2E's
        {"VP2EAB", "Shared Two, East", 8, 11, "NA", 18.22, -63.07},
        {"VP2SAB", "Shared One", 11, 11, "NA", 17.07, -61.80},  // VP2S is WAE's only
        {"VK6/K1ABC", "Far Island", 29, 58, "OC", -31.00, 115.00},
        {"K1ABC/VK6", "Far Island", 29, 58, "OC", -31.00, 115.00},
        {"K1ABC/VK6/P", "Far Island", 29, 58, "OC", -31.00, 115.00},
        {"VK6XYZ/P", "Far Island", 29, 58, "AS", -20.00, 118.00},  // place and continent
        {"UA1ABC", "Old Province", 16, 29, "EU", 55.00, 37.00},
        {"UA1ABC/9", "Far Province", 17, 30, "AS", 55.00, 83.00},  // the call area moved
        {"UA9ABC/1", "Old Province", 16, 29, "EU", 55.00, 37.00},
        {"VK6", "Far Island", 29, 58, "OC", -31.00, 115.00},  // a prefix alone
        {"KC4/W3ASA", "Pole Base", 13, 74, "SA", -90.00, 0.00},
    };
    for (const Case& c : cases) {
        const CountryFinding finding = country_of(text, c.call);
        // A finding of another kind has no country worth comparing, so the first such call ends
        // the test.
        ASSERT_EQ(finding.kind, CountryFinding::Kind::found) << c.call;
        EXPECT_EQ(finding.country.name, c.name) << c.call;
        EXPECT_EQ(finding.country.cq_zone, c.cq) << c.call;
        EXPECT_EQ(finding.country.itu_zone, c.itu) << c.call;
        EXPECT_EQ(finding.country.continent, c.continent) << c.call;
        // This comparison takes 0.0 and -0.0 as equal, so the longitude of KC4/W3ASA passes
        // whichever sign turning west into negative leaves on its zero.
        EXPECT_DOUBLE_EQ(finding.country.lat, c.lat) << c.call;
        EXPECT_DOUBLE_EQ(finding.country.lon, c.lon) << c.call;
    }
    EXPECT_EQ(country_of(text, "VP2EAB").country.prefix, "VP2E");
    // K1ABC alone has a country, but the suffix MM or AM replaces it with a kind of its own.
    // N2NL/MM in the table above escapes this only through its exact entry.
    EXPECT_EQ(country_of(text, "K1ABC/MM").kind, CountryFinding::Kind::maritime);
    EXPECT_EQ(country_of(text, "VK6/K1ABC/AM").kind, CountryFinding::Kind::aeronautical);
    // VK6/K1ABC is found above, so here it is the suffix X alone that leaves the call without a
    // country, where P would not.
    for (const std::string_view nowhere : {"QQ1ABC", "GM4AAA", "G4ABC", "VK6/K1ABC/X"}) {
        EXPECT_EQ(country_of(text, nowhere).kind, CountryFinding::Kind::none) << nowhere;
    }
}

TEST(CountryFile, MalformedNamesItsFirstWrongLineAndNoCountry) {
    const std::string good = "Land:   05: 08: NA: 37.60: 91.87: 5.0: K:\n    K;\n";
    struct Case {
        std::string text;
        std::size_t line;
    };
    // Text that stops too early is reported at the line where it stops, counting the empty one
    // after a final newline: the empty text gives 1, two blank lines give 3, and an alias list
    // left without its semicolon gives 5.
    const Case cases[] = {
        {"", 1},
        {" \n\n", 3},
        {"Land: 05: 08: NA: 37.60: 91.87: 5.0:\n K;\n", 1},
        {"Land: 41: 08: NA: 37.60: 91.87: 5.0: K:\n K;\n", 1},
        {"Land: 05: 91: NA: 37.60: 91.87: 5.0: K:\n K;\n", 1},
        {"Land: 05: 08: XX: 37.60: 91.87: 5.0: K:\n K;\n", 1},
        {"Land: 05: 08: NA: 37.60: 191.87: 5.0: K:\n K;\n", 1},
        {"Land: 05: 08: NA: 37,60: 91.87: 5.0: K:\n K;\n", 1},
        {good + "Land: 05: 08: NA: 37.60: 91.87: 5.0: W:\n  W,\n  K-1;\n", 5},
        {good + "Land: 05: 08: NA: 37.60: 91.87: 5.0: W:\n  W(4;\n", 4},
        {good + "Land: 05: 08: NA: 37.60: 91.87: 5.0: W:\n  W[91];\n", 4},
        {good + "Land: 05: 08: NA: 37.60: 91.87: 5.0: W:\n  W<1/2;\n", 4},
        {good + "Land: 05: 08: NA: 37.60: 91.87: 5.0: W:\n  W,\n", 5},
        {good + "Land: 05: 08: NA: 37.60: 91.87: 5.0: W:\n  W" + std::string(1, '\0') + ";\n", 4},
        {good + "Land: 05: 08: NA: 37.60: 91.87: 5.0: W:\n" + std::string(300, ' ') + "W;\n", 4},
    };
    for (const Case& c : cases) {
        // K1ABC is in the first country of most of these: a later fault still answers nothing.
        const CountryFinding finding = country_of(c.text, "K1ABC");
        EXPECT_EQ(finding.kind, CountryFinding::Kind::malformed) << c.text;
        EXPECT_EQ(finding.line, c.line) << c.text;
        EXPECT_TRUE(finding.country.name.empty()) << c.text;
    }
    // The counterpart of the 300 spaces above: a blank line of 250 is still short enough, and
    // blank text after the last country does no harm, though a file of nothing else is malformed.
    EXPECT_EQ(country_of(good + std::string(250, ' ') + "\n", "K1ABC").kind,
              CountryFinding::Kind::found);
}

TEST(CountryFileReading, MissingUnreadableTooLargeOrWhole) {
    test::MemoryFileSystem files;
    EXPECT_EQ(read_country_file(files, "/srv/cty.dat").kind, CountryFileText::Kind::missing);
    files.files["/srv/cty.dat"] = "Land: 05: 08: NA: 37.60: 91.87: 5.0: K:\n K;\n";
    const CountryFileText read = read_country_file(files, "/srv/cty.dat");
    EXPECT_EQ(read.kind, CountryFileText::Kind::read);
    EXPECT_EQ(read.text, files.files["/srv/cty.dat"]);
    // The bound is inclusive: exactly MAX_COUNTRY_FILE bytes are read and one more is too large.
    // Blanks will do, as reading doesn't judge the form; that is left to find_country.
    files.files["/srv/cty.dat"] = std::string(MAX_COUNTRY_FILE, ' ');
    EXPECT_EQ(read_country_file(files, "/srv/cty.dat").kind, CountryFileText::Kind::read);
    files.files["/srv/cty.dat"] += ' ';
    EXPECT_EQ(read_country_file(files, "/srv/cty.dat").kind, CountryFileText::Kind::too_large);
    // The file is still one byte too long here, yet the failed open decides the answer.
    files.inject_fault(test::FileOp::open_read, "/srv/cty.dat", 75);
    EXPECT_EQ(read_country_file(files, "/srv/cty.dat").kind, CountryFileText::Kind::unreadable);
}

// Debian's country file, where hamradio-files is installed: it reads as a whole, and every
// country of the DXCC list in it is found by its first prefix and by its first exact call.
TEST(CountryFile, DebiansFileResolvesEveryCountry) {
    const std::string path(DEFAULT_COUNTRY_FILE);
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is not installed (Debian package hamradio-files)";
    }
    const std::string text = file_text(path);
    std::size_t countries = 0;
    // Each semicolon closes one country. Text after the last one is never looked at, and the
    // condition sets end before the body uses it.
    for (std::size_t start = 0, end; (end = text.find(';', start)) != std::string::npos;
         start = end + 1) {
        const std::string entity = text.substr(start, end - start);
        std::size_t colon = 0;
        std::vector<std::size_t> colons;
        // Stops at the eighth colon, the one that closes the header. The increment steps past the
        // colon just stored, or the next search would find it again.
        while (colons.size() < 8 && (colon = entity.find(':', colon)) != std::string::npos) {
            colons.push_back(colon++);
        }
        ASSERT_EQ(colons.size(), 8U) << entity;
        // Every country but the first begins with the line break left after the previous
        // semicolon.
        const std::size_t name_start = entity.find_first_not_of(" \r\n");
        const std::string name = entity.substr(name_start, colons[0] - name_start);
        if (entity.substr(colons[6] + 1, colons[7] - colons[6]).find('*') != std::string::npos) {
            continue;  // the WAE's own
        }
        ++countries;
        std::string first_prefix;
        std::string first_exact;
        std::istringstream aliases(entity.substr(colons[7] + 1));
        for (std::string alias; std::getline(aliases, alias, ',');) {
            const std::size_t from = alias.find_first_not_of(" \r\n");
            // Cuts off the bracketed overrides and trailing blanks, so a line break followed by
            // UA9(17)[30] leaves UA9. With nothing to cut, the end is npos and substr takes the
            // rest.
            const std::size_t to = alias.find_first_of("([<{~ \r\n", from);
            alias = alias.substr(from, to - from);
            // Picks the slot by the leading equals sign, which is dropped only on storing; later
            // aliases of the same sort find the slot filled.
            std::string& first = alias.front() == '=' ? first_exact : first_prefix;
            if (first.empty()) {
                first = alias.front() == '=' ? alias.substr(1) : alias;
            }
        }
        ASSERT_FALSE(first_prefix.empty() && first_exact.empty()) << name;
        // The prefix as a station signs it before a call of its own: alone it may be another
        // country's label (CE9, the South Shetlands' first prefix, is Antarctica's).
        const std::string signed_prefix =
            first_prefix.empty() ? ""
                                 : first_prefix + "/" + std::string(first_prefix.size() + 1, 'Q');
        // For the prefix CE9 the signed form is CE9/QQQQ, one Q more than the prefix has
        // characters. Either string may be empty, as a country needs only one of the two.
        for (const std::string& call : {signed_prefix, first_exact}) {
            if (!call.empty()) {
                const CountryFinding finding = country_of(text, call);
                ASSERT_EQ(finding.kind, CountryFinding::Kind::found) << name << " " << call;
                EXPECT_EQ(finding.country.name, name) << call;
            }
        }
    }
    // Without this, a file in which the loop found no semicolon would pass with nothing checked.
    EXPECT_GT(countries, 300U);
}

}  // namespace
}  // namespace qeltra
