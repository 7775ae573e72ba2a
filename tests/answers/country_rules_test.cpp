// SPDX-License-Identifier: GPL-3.0-or-later
// BR P as a whole request: what it refuses in one line, a label typed in lower case, and the
// length of its longest answer, which a slow link pays for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "answers/country_answer.h"
#include "country/call_sign.h"
#include "country/country_file.h"
#include "country/country_matching.h"
#include "geodesy/grid_locator.h"
#include "platform/memory_file_system.h"
#include "program/in_memory_runs.h"
#include "reply/reply_writer.h"
#include "reply/trailer_text.h"
#include "run/settings.h"

namespace qeltra {
namespace {

using test::TRAILER_HEAD;
using test::TRAILER_TAIL;

const std::string DX_TRAILER = TRAILER_HEAD +
                               "Enter BR S for sunrise/sunset at a Locator\r\n"
                               "Enter BR P for the way to a call sign's country\r\n" +
                               TRAILER_TAIL;

// What an answer may take before its trailer, at the most.
constexpr std::size_t MOST_ANSWER_BYTES = 320;

std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class CountryReply : public ::testing::Test {
  protected:
    test::InMemoryRuns runs;

    // The reply to BR P with the fixture as the country file, and the settings given besides.
    std::string reply(const std::string& request, const std::string& settings = "") {
        runs.files.files.clear();
        runs.files.files["CTY.DAT"] = file_text(QELTRA_TEST_COUNTRY_FILE);
        runs.set_settings("dx-verbs = yes\r\ncountry-file = CTY.DAT\r\n" + settings);
        return runs.reply(request);
    }
};

// More words than a call sign and a locator are refused, as BR S refuses them, before the call
// sign or the locator is looked at.
TEST_F(CountryReply, MoreWordsThanACallAndALocatorAreRefused) {
    const std::string refusal = "Sorry, too many words: BR P Callsign Locator at most\r\n";
    for (const char* request :
         {"P K1ABC JO65FR EXTRA", "P K1ABC JO65FR JO65FR", "P G4-AB JO65 X", "P K1ABC ZZ99 X Y"}) {
        EXPECT_EQ(reply(request), refusal + DX_TRAILER) << request;
        EXPECT_EQ(reply(request, "home = JO65FR\r\n"), refusal + DX_TRAILER) << request;
    }
    EXPECT_EQ(reply("P K1ABC JO65FR EXTRA", "compact-replies = yes\r\n"),
              refusal + "Enter BR for the menu\r\n");
    // Two words are answered as before.
    const std::string answer = reply("P K1ABC JO65FR");
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "K1ABC: Testland West (K), NA, CQ 05, ITU 08");
}

// A label is matched as the user types it, in either case, and shown as the file writes it.
TEST_F(CountryReply, ALabelInEitherCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"P k/n JO65FR", "K/N: Testland North (K/n), NA, CQ 01, ITU 01"},
        {"P K/N JO65FR", "K/N: Testland North (K/n), NA, CQ 01, ITU 01"},
        {"P K/n/p JO65FR", "K/N/P: Testland North (K/n), NA, CQ 01, ITU 01"},
        {"P ce9 JO65FR", "CE9: Pole Base (CE9), SA, CQ 13, ITU 74"},
    };
    for (const auto& [request, line] : cases) {
        const std::string answer = reply(request);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), line) << request;
    }
}

// The answer's bytes before its trailer, for a call of the most characters in a country of
// this name and label, from every 10-character locator of a grid over the earth.
std::size_t longest_answer(const std::string& name, const std::string& label) {
    const std::string call(MAX_CALL_SIGN, 'K');
    CountryFinding finding;
    finding.kind = CountryFinding::Kind::found;
    finding.country = {name, label, "NA", 7, 11, 12.55, -81.72};
    std::size_t longest = 0;
    constexpr int STEP = 5;
    for (int lat = -85; lat <= 85; lat += STEP) {
        for (int lon = -180; lon < 180; lon += STEP) {
            test::MemoryFileSystem files;
            ReplyWriter reply(files);
            reply.open_reply("7.OUT");
            write_country_answer(reply, call, extended_locator_of(lat + 0.3, lon + 0.7), finding);
            reply.close_reply();
            longest = std::max(longest, files.files.at("7.OUT").size());
        }
    }
    return longest;
}

bool debians_file_is_there() {
    return std::filesystem::exists(std::string(DEFAULT_COUNTRY_FILE));
}

// The longest name and label of the countries of a file that are not left out.
class LongestLabels final : public CountryFileSink {
  public:
    std::string name;
    std::string label;
    void country(const PlaceText& country, bool left_out) override {
        if (!left_out && country.name.size() + country.prefix.size() > name.size() + label.size()) {
            name = country.name;
            label = country.prefix;
        }
    }
    void key(std::string_view /*key*/, KeyKind /*kind*/, const PlaceText& /*place*/) override {}
};

TEST_F(CountryReply, TheLongestAnswerFitsItsBytes) {
    // The longest name and label of the DXCC list in the country file of 2023: San Andres &
    // Providencia, HK0/a.
    EXPECT_LE(longest_answer(std::string(24, 'n'), std::string(5, 'p')), MOST_ANSWER_BYTES);
    if (!debians_file_is_there()) {
        GTEST_SKIP() << DEFAULT_COUNTRY_FILE << " is not installed (Debian package hamradio-files)";
    }
    // With Debian's file: its longest name and label, and the request of the longest call and
    // locator in that country through a whole run.
    const std::string text = file_text(std::string(DEFAULT_COUNTRY_FILE));
    LongestLabels longest;
    ASSERT_TRUE(scan_country_file(text, longest).well_formed);
    EXPECT_LE(longest_answer(longest.name, longest.label), MOST_ANSWER_BYTES) << longest.name;
    const CountryFinding far = find_country(text, read_call_sign("5J09ABCDEFGHIJKL"));
    ASSERT_EQ(far.kind, CountryFinding::Kind::found);
    EXPECT_EQ(far.country.name, longest.name);
    runs.files.files.clear();
    runs.files.files[std::string(DEFAULT_COUNTRY_FILE)] = text;
    runs.set_settings("dx-verbs = yes\r\n");
    const std::string whole = runs.reply("P 5J09ABCDEFGHIJKL AA00AA00AA");
    ASSERT_TRUE(whole.ends_with(DX_TRAILER)) << whole;
    EXPECT_TRUE(whole.starts_with("5J09ABCDEFGHIJKL: " + longest.name)) << whole;
    EXPECT_LE(whole.size() - DX_TRAILER.size(), MOST_ANSWER_BYTES) << whole;
}

}  // namespace
}  // namespace qeltra
