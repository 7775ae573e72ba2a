// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that name a call's country, one case each, on the fixture and on Debian's country
// file where hamradio-files is installed; every country's own label there; the byte-order mark.
#include "country/country_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "country/call_sign.h"
#include "country/country_matching.h"
#include "country/file_text.h"
#include "run/settings.h"

namespace qeltra {
namespace {

using test::file_text;

// The country a call is found in, or what stands for none: "(maritime)", "(aeronautical)",
// "(none)", "(malformed)".
std::string country_named(std::string_view text, std::string_view call) {
    // Reports a badly formed call without stopping, since EXPECT does not end the function. The
    // lookup below still runs, so a failing row shows both the fault and the answer it led to.
    EXPECT_FALSE(call_sign_fault(call)) << call;
    const CountryFinding finding = find_country(text, read_call_sign(call));
    switch (finding.kind) {
        case CountryFinding::Kind::found:
            return finding.country.name;
        case CountryFinding::Kind::maritime:
            return "(maritime)";
        case CountryFinding::Kind::aeronautical:
            return "(aeronautical)";
        case CountryFinding::Kind::none:
            return "(none)";
        case CountryFinding::Kind::malformed:
            break;
    }
    return "(malformed)";
}

// One row of a table. The views point at string literals, which live as long as the program. The
// rule takes no part in the comparison; it is only printed when the row fails, to say what the row
// was for.
struct RuleCase {
    std::string_view call;
    std::string_view country;
    std::string_view rule;
};

// Each row is looked up in the whole text on its own, so no row depends on the one before it.
// EXPECT lets the remaining rows run after a failure, and one run shows every broken rule.
void expect_rules(std::string_view text, std::initializer_list<RuleCase> cases) {
    for (const RuleCase& c : cases) {
        EXPECT_EQ(country_named(text, c.call), c.country) << c.call << ": " << c.rule;
    }
}

TEST(CountryRules, EachRuleOnTheFixture) {
    const std::string text = file_text(QELTRA_TEST_COUNTRY_FILE);
    // file_text gives an empty string for a file it cannot open. Stopping here reports that once,
    // instead of as a failure of each row below.
    ASSERT_FALSE(text.empty());
    // Several rows work as pairs that differ in one thing. K1ABC/VK6 moves to Far Island because
    // VK6 names a country, while K1ABC/XYZ stays in Testland West because XYZ names none here.
    // KG4ABC goes to Testland West by its three letters, but KG4XYZ, also with three, goes to Bay
    // Base as an exact call.
    expect_rules(
        text,
        {
            {"K/N", "Testland North", "a label with a lower-case letter, as typed in capitals"},
            {"K/N/P", "Testland North", "a label, with a suffix that changes nothing"},
            {"CE9", "Pole Base", "a label that no alias of the country begins"},
            {"UA9", "Far Province", "a label that is a prefix too"},
            {"GM/S", "(none)", "the label of a country left out"},
            {"KG4", "Bay Base", "KG4 alone is its label"},
            {"KG4AB", "Bay Base", "KG4 and two letters"},
            {"KG4AB/P", "Bay Base", "KG4 and two letters, portable"},
            {"KG4ABC", "Testland West", "KG4 and three letters"},
            {"KG4ABC/P", "Testland West", "KG4 and three letters, portable"},
            {"KG4A", "Testland West", "KG4 and one letter"},
            {"KG4XYZ", "Bay Base", "an exact call still wins"},
            {"W1AW/KG4", "Bay Base", "a station signing /KG4"},
            {"KG4/W1AW", "Bay Base", "a station signing KG4/"},
            {"K1ABC/B", "Testland West", "a beacon"},
            {"K1ABC/BCN", "Testland West", "a beacon"},
            {"K1ABC/J", "Testland West", "a jamboree"},
            {"K1ABC/JOTA", "Testland West", "a jamboree"},
            {"K1ABC/LGT", "Testland West", "a lighthouse"},
            {"K1ABC/LH", "Testland West", "a lighthouse"},
            {"K1ABC/E", "Testland West", "a special event or contest"},
            {"K1ABC/SIX", "Testland West", "a meeting"},
            {"K1ABC/Q", "Testland West", "a contest designator"},
            {"K1ABC/A", "Testland West", "an alternative location"},
            {"K1ABC/M/JOTA", "Testland West", "two suffixes that change nothing"},
            {"K1ABC/QRPP", "Testland West", "low power"},
            {"K1ABC/XYZ", "Testland West", "a suffix that names no country"},
            {"VK6ABC/QQ", "Far Island", "a suffix that names no country"},
            {"KG4ABC/QQ", "Testland West", "the own call of KG4 and three letters"},
            {"KG4AB/QQ", "Bay Base", "the own call of KG4 and two letters"},
            {"K1ABC/VK6", "Far Island", "a suffix that names a country"},
            {"QQ/K1ABC", "(none)", "a prefix in front names the country, or none"},
            {"K1ABC/MM", "(maritime)", "maritime mobile keeps its meaning"},
            {"K1ABC/AM", "(aeronautical)", "aeronautical mobile keeps its meaning"},
            {"K1ABC/X/Y", "(none)", "three parts: exact calls only"},
        });
}

// A byte-order mark before the first line is no part of the first country's name.
TEST(CountryRules, AByteOrderMarkIsSkipped) {
    const std::string text = file_text(QELTRA_TEST_COUNTRY_FILE);
    // The three bytes are the byte-order mark in UTF-8. The answers must be the same as for the
    // text without them.
    EXPECT_EQ(country_named("\xEF\xBB\xBF" + text, "K1ABC"), "Testland West");
    EXPECT_EQ(country_named("\xEF\xBB\xBF" + text, "VK6ABC"), "Far Island");
    // Only at the start: anywhere else it is out of form. The lines are counted as without it.
    EXPECT_EQ(country_named(text + "\xEF\xBB\xBF", "K1ABC"), "(malformed)");
    // The added entry has CQ zone 41, one past the highest zone, 40. K1ABC is already found in the
    // fixture before it, so this also shows that an entry after the match is still checked.
    const CountryFinding wrong =
        find_country("\xEF\xBB\xBF\n" + text + "Land: 41: 08: NA: 37.60: 91.87: 5.0: W:\n W;\n",
                     read_call_sign("K1ABC"));
    EXPECT_EQ(wrong.kind, CountryFinding::Kind::malformed);
    EXPECT_EQ(wrong.line, 2 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

// Only answers whether the file exists and leaves the skipping to the tests: GTEST_SKIP returns
// from the function it stands in, so here it would not end the test.
bool debians_file_is_there() {
    return std::filesystem::exists(std::string(DEFAULT_COUNTRY_FILE));
}

TEST(CountryRules, EachRuleOnDebiansFile) {
    if (!debians_file_is_there()) {
        GTEST_SKIP() << DEFAULT_COUNTRY_FILE << " is not installed (Debian package hamradio-files)";
    }
    const std::string text = file_text(std::string(DEFAULT_COUNTRY_FILE));
    // The expected names are spelled as the installed file spells them. A suffix is judged by the
    // file in use: XYZ leaves K1ABC at home on the fixture, but here it takes G4ABC to Myanmar. IS
    // alone is a label and means Sardinia, while IS1ABC falls to Italy.
    expect_rules(text,
                 {
                     {"FT/W", "Crozet Island", "a label, not the W of the United States"},
                     {"4U1U", "United Nations HQ", "a label, not Italy"},
                     {"E5/N", "North Cook Islands", "a label"},
                     {"FT/G", "Glorioso Islands", "a label, not England"},
                     {"VP8/G", "South Georgia Island", "a label, not England"},
                     {"IS", "Sardinia", "a label, not Italy"},
                     {"R1FJ", "Franz Josef Land", "a label, not European Russia"},
                     {"3D2/R", "Rotuma Island", "a label"},
                     {"SV/A", "Mount Athos", "a label, not Greece"},
                     {"FO/A", "Austral Islands", "a label"},
                     {"VK0H", "Heard Island", "a label, not Antarctica"},
                     {"CE9", "Antarctica", "a label, not the South Shetlands"},
                     {"TN", "Republic of the Congo", "a label no alias begins"},
                     {"TU", "Cote d'Ivoire", "a label no alias begins"},
                     {"BS7", "Scarborough Reef", "a label no alias begins"},
                     {"1S", "Spratly Islands", "a label no alias begins"},
                     {"FT/X", "Kerguelen Islands", "a label"},
                     {"JD/O", "Ogasawara", "a label"},
                     {"IS0ABC", "Sardinia", "a prefix of the country"},
                     {"IS1ABC", "Italy", "the label is no prefix of calls"},
                     {"KG4AA", "Guantanamo Bay", "KG4 and two letters"},
                     {"KG4AAA", "United States of America", "KG4 and three letters"},
                     {"KG4ABC/P", "United States of America", "KG4 and three letters"},
                     {"W1AW/KG4", "Guantanamo Bay", "a station signing /KG4"},
                     {"G4ABC/LGT", "England", "a lighthouse, not Norway"},
                     {"G4ABC/JOTA", "England", "a jamboree, not Japan"},
                     {"DL1ABC/SIX", "Fed. Rep. of Germany", "a meeting, not Sweden"},
                     {"K1ABC/B", "United States of America", "a beacon"},
                     {"K1ABC/J", "United States of America", "a jamboree"},
                     {"K1ABC/E", "United States of America", "a contest"},
                     {"K1ABC/BCN", "United States of America", "a beacon"},
                     {"G4ABC/QQ", "England", "a suffix that names no country"},
                     {"G4ABC/XYZ", "Myanmar", "a suffix that names a country: XY"},
                     {"G4ABC/W6", "United States of America", "a suffix that names a country"},
                     {"G4ABC/MM", "(maritime)", "maritime mobile"},
                 });
}

// A country of the file as a test reads it, apart from the program: its name and label.
struct Entity {
    std::string name;
    // Kept as the file writes it, with its letter case and a leading asterisk if there is one.
    std::string label;
    bool left_out = false;
};

// Cuts the text at each semicolon and takes the name and label out of the eight colon-ended fields
// at the head of each piece. Whatever follows the last semicolon is ignored.
std::vector<Entity> entities_of(const std::string& text) {
    std::vector<Entity> entities;
    // The condition sets end before anything reads it, and the next piece starts just past the
    // semicolon.
    for (std::size_t start = 0, end; (end = text.find(';', start)) != std::string::npos;
         start = end + 1) {
        const std::string entity = text.substr(start, end - start);
        std::vector<std::size_t> colons;
        // Stops at the eighth colon. Stepping past each colon once it is stored is what keeps find
        // from returning the same one forever.
        for (std::size_t colon = 0;
             colons.size() < 8 && (colon = entity.find(':', colon)) != std::string::npos;) {
            colons.push_back(colon++);
        }
        EXPECT_EQ(colons.size(), 8U) << entity;
        // EXPECT does not stop the function, and colons[6] and colons[7] below must exist. The
        // entities read so far are still returned.
        if (colons.size() < 8) {
            break;
        }
        // Every piece after the first begins with the line end left behind by the previous
        // semicolon, which would otherwise become part of the name.
        const auto trimmed = [](std::string field) {
            const std::size_t from = field.find_first_not_of(" \r\n");
            const std::size_t to = field.find_last_not_of(" \r\n");
            // A field of blanks only has no first character to keep, and substr would throw on
            // npos.
            return from == std::string::npos ? std::string() : field.substr(from, to - from + 1);
        };
        // The name runs up to the first colon, the label lies between the seventh and the eighth.
        // With those at 40 and 44, the label is the 3 characters from 41, before trimming.
        Entity read{trimmed(entity.substr(0, colons[0])),
                    trimmed(entity.substr(colons[6] + 1, colons[7] - colons[6] - 1))};
        read.left_out = read.label.starts_with('*');
        entities.push_back(read);
    }
    return entities;
}

// Every country of the DXCC list in Debian's file is found by its own label, and in no other
// case than that label's as the user types it: every one of them, not a sample.
TEST(CountryRules, EveryLabelOfDebiansFileNamesItsOwnCountry) {
    if (!debians_file_is_there()) {
        GTEST_SKIP() << DEFAULT_COUNTRY_FILE << " is not installed (Debian package hamradio-files)";
    }
    const std::string text = file_text(std::string(DEFAULT_COUNTRY_FILE));
    std::size_t labels = 0;
    for (const Entity& entity : entities_of(text)) {
        if (entity.left_out) {
            continue;
        }
        std::string call = entity.label;
        for (char& c : call) {
            // Only a to z change, so digits and the slash pass through: w becomes W, and 4 stays
            // 4.
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        EXPECT_EQ(country_named(text, call), entity.name) << call;
        ++labels;
    }
    // Guards against passing on nothing: if the file were empty or the reading stopped early, the
    // loop would check few labels or none and still find no mismatch.
    EXPECT_GT(labels, 300U);
}

}  // namespace
}  // namespace qeltra
