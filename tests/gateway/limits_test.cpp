// SPDX-License-Identifier: GPL-3.0-or-later
// The gateway's limits per peer and on the directory, in process: which peers count as one,
// the record the gateway processes share, and the log lines a burst of events leaves.
#include "gateway/limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "gateway/log.h"
#include "gateway/station_record.h"
#include "gateway/system/file_lock.h"
#include "gateway/system/peer_address.h"

namespace qeltra::gateway {
namespace {

// The group is the key that new stations are counted under. An IPv4 address is its own group, also
// when it arrives mapped into IPv6. Other IPv6 addresses are cut to their first 64 bits, so
// 2001:db8:1:2:aaaa::1 and 2001:db8:1:2:bbbb:cccc:dddd:9 share one count, while 2001:db8:1:3::1
// has another. An empty group means that no limit per peer applies.
TEST(PeerGroup, OneAddressOrOneSitesNetworkIsOnePeerAndLoopbackIsNone) {
    const struct {
        const char* address;
        const char* group;
    } cases[] = {
        {"[192.0.2.7]:1", "192.0.2.7"},
        {"[::ffff:192.0.2.7]:1", "192.0.2.7"},
        {"[2001:db8:1:2:aaaa::1]:1", "2001:db8:1:2::/64"},
        {"[2001:db8:1:2:bbbb:cccc:dddd:9]:1", "2001:db8:1:2::/64"},
        {"[2001:db8:1:3::1]:1", "2001:db8:1:3::/64"},
        {"[127.0.0.5]:1", ""},
        {"[::1]:1", ""},
        {"[::ffff:127.0.0.1]:1", ""},
    };
    for (const auto& each : cases) {
        // The assertion has to stop the test here, because the next check dereferences the result.
        const auto address = listen_address(each.address);
        ASSERT_TRUE(address) << each.address;
        EXPECT_EQ(peer_group(*address, {}), each.group) << each.address;
    }
}

// A node on another host brings all its users from its own address: named as trusted, it is
// not limited one by one, as loopback is not; a neighbour of it is.
TEST(PeerGroup, TrustedNodesAreNotLimitedOneByOne) {
    std::vector<AddressPrefix> trusted;
    for (const char* text : {"192.0.2.10", "2001:db8:5::/48", "198.51.100.0/25"}) {
        const auto prefix = address_prefix(text);
        ASSERT_TRUE(prefix) << text;
        trusted.push_back(*prefix);
    }
    const struct {
        const char* address;
        const char* group;
    } cases[] = {
        {"192.0.2.10:1", ""},
        {"[::ffff:192.0.2.10]:1", ""},
        {"192.0.2.11:1", "192.0.2.11"},
        {"198.51.100.127:1", ""},
        {"198.51.100.128:1", "198.51.100.128"},
        {"[2001:db8:5:ffff::1]:1", ""},
        {"[2001:db8:6::1]:1", "2001:db8:6::/64"},
    };
    for (const auto& each : cases) {
        const auto address = listen_address(each.address);
        ASSERT_TRUE(address) << each.address;
        EXPECT_EQ(peer_group(*address, trusted), each.group) << each.address;
    }
    // A length may not exceed the address's own bits, 32 for IPv4 and 128 for IPv6; a host name,
    // an empty text or a length that is no number is refused too.
    for (const char* wrong :
         {"", "node.example", "192.0.2.10/33", "2001:db8::/129", "10.0.0.1/x"}) {
        EXPECT_FALSE(address_prefix(wrong)) << wrong;
    }
    EXPECT_EQ(describe_prefix(*address_prefix("2001:db8:5::/48")), "2001:db8:5::/48");
}

// Gives each test a directory with its lock folder ready, since the station record lives in that
// folder. The functions under test take the directory and the time as arguments, so separate calls
// share state only through what is on disk.
class StationRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so two tests of this fixture in one run never meet
        // in the same record.
        directory_ =
            (std::filesystem::temp_directory_path() /
             ("qeltra-record-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
        const auto folder = std::filesystem::path(directory_) / LOCK_FOLDER;
        std::filesystem::create_directories(folder);
        // Set explicitly, as the permissions of a new folder otherwise depend on the process's
        // umask.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string directory_;
    // Tests pass this time plus an offset instead of waiting, so hours and windows go by at once.
    const WallTime start_ = std::chrono::system_clock::now();
};

TEST_F(StationRecordTest, APeersNewStationsAreCountedForAnHourAndTheDirectoryAsAWhole) {
    // At most 3 entries in the directory and 2 new stations per peer within the window.
    const StationLimits limits{3, 2};
    // Judging does not count: only count_new_station adds a station. Were the calls below counted
    // as well, the directory would reach its 3 entries too early.
    const auto judge = [&](const std::string& group, WallTime now) {
        return judge_new_station(directory_, group, "N0NEW", limits, now).refusal;
    };
    count_new_station(directory_, "192.0.2.7", start_);
    EXPECT_EQ(judge("192.0.2.7", start_), StationRefusal::none);
    count_new_station(directory_, "192.0.2.7", start_);
    EXPECT_EQ(judge("192.0.2.7", start_), StationRefusal::peer_limit);
    EXPECT_EQ(judge("192.0.2.8", start_), StationRefusal::none);
    EXPECT_EQ(judge("", start_), StationRefusal::none);
    // Exactly one window later the peer's two stations no longer count against it.
    EXPECT_EQ(judge("192.0.2.7", start_ + PEER_WINDOW), StationRefusal::none);
    // A station without a group still adds to the directory's total: 2 + 1 reaches the limit of 3,
    // which refuses every peer alike.
    count_new_station(directory_, "", start_);
    EXPECT_EQ(judge("", start_), StationRefusal::directory_full);
    // The day's look counts afresh what the directory holds.
    record_entry_count(directory_, 1);
    // The recorded total of 1 has replaced the 3, so there is room again.
    EXPECT_EQ(judge("", start_), StationRefusal::none);
    // No limit: nothing is refused, and nothing need be read.
    EXPECT_EQ(judge_new_station(directory_, "192.0.2.7", "N0NEW", {0, 0}, start_).refusal,
              StationRefusal::none);
}

TEST_F(StationRecordTest, ARecordNotOfTheGatewaysFormStartsAfreshAndALinkIsLeftAlone) {
    const std::filesystem::path record =
        std::filesystem::path(directory_) / LOCK_FOLDER / STATION_RECORD;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    std::ofstream(record) << "not a record";
    count_new_station(directory_, "", start_);
    // With a limit of 1 entry, the refusal shows that the count above was written into a fresh
    // record.
    EXPECT_EQ(judge_new_station(directory_, "", "N0NEW", {1, 0}, start_).refusal,
              StationRefusal::directory_full);
    std::filesystem::remove(record);
    const std::filesystem::path elsewhere = std::filesystem::path(directory_) / "elsewhere";
    std::ofstream(elsewhere) << "x";
    // Windows makes symbolic links only with a privilege the tests do not have.
    std::error_code error;
    std::filesystem::create_symlink(elsewhere, record, error);
    // The skip leaves the test from here; the checks above have already run, and TearDown still
    // removes the directory.
    if (error) {
        GTEST_SKIP() << "no symbolic link here: " << error.message();
    }
    count_new_station(directory_, "", start_);
    // Still the single byte written above: the count was not written through the link.
    EXPECT_EQ(std::filesystem::file_size(elsewhere), 1U);
}

TEST_F(StationRecordTest, TheDailyLookIsDueOnceADayAndOnlyWithALockFolder) {
    EXPECT_TRUE(claim_daily_look(directory_, start_));
    EXPECT_FALSE(claim_daily_look(directory_, start_ + std::chrono::hours(23)));
    // The refused claim at 23 hours must not have moved the time of the last look, or only 2 hours
    // would have passed here.
    EXPECT_TRUE(claim_daily_look(directory_, start_ + std::chrono::hours(25)));
    std::filesystem::remove_all(std::filesystem::path(directory_) / LOCK_FOLDER);
    // This is 25 hours after the last granted claim, so the look would be due; only the missing
    // folder refuses it.
    EXPECT_FALSE(claim_daily_look(directory_, start_ + std::chrono::hours(50)));
}

TEST_F(StationRecordTest, RefusalsOfABurstAreLoggedOnceThenAsACount) {
    const StationLimits limits{1, 0};
    // One entry already meets the limit of 1, so all five calls below are refused: the first gives
    // a line, the other four are held as a count.
    record_entry_count(directory_, 1);
    std::vector<std::string> lines;
    for (int n = 0; n < 5; ++n) {
        const auto judged = judge_new_station(directory_, "", "N0NEW", limits, start_);
        lines.insert(lines.end(), judged.log_lines.begin(), judged.log_lines.end());
    }
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], "refused the new station N0NEW: 1 entries in the directory");
    // The window is still open at this time, so the count stays held.
    EXPECT_TRUE(take_refusal_lines(directory_, start_, false).empty());
    const auto counted = take_refusal_lines(directory_, start_ + BURST_WINDOW, false);
    ASSERT_EQ(counted.size(), 1U);
    EXPECT_EQ(counted[0].rfind("refused 4 new stations in ", 0), 0U) << counted[0];
    // The call before took the count, so nothing is left to report.
    EXPECT_TRUE(take_refusal_lines(directory_, start_ + BURST_WINDOW, true).empty());
}

// The limits rest on the record: one that cannot be used refuses new stations, saying why,
// rather than let every station in; what stands in its place is removed where it can be, and
// the record made again.
TEST_F(StationRecordTest, ARecordThatCannotBeUsedRefusesNewStationsUntilItCanBeMadeAgain) {
    const std::filesystem::path record =
        std::filesystem::path(directory_) / LOCK_FOLDER / STATION_RECORD;
    // A folder with something in it stands where the record belongs, and it cannot be removed
    // until it is empty.
    std::filesystem::create_directories(record / "inside");
    const StationLimits limits{10, 20};
    const auto refused = judge_new_station(directory_, "192.0.2.7", "N0NEW", limits, start_);
    EXPECT_EQ(refused.refusal, StationRefusal::record_unavailable);
    ASSERT_EQ(refused.log_lines.size(), 1U);
    EXPECT_NE(refused.log_lines[0].find("refused the new station N0NEW: the station record"),
              std::string::npos)
        << refused.log_lines[0];
    // Said once a window, by whichever process refuses, however many stations it turns away.
    const auto again = judge_new_station(directory_, "192.0.2.8", "N1NEW", limits, start_);
    EXPECT_EQ(again.refusal, StationRefusal::record_unavailable);
    // The streamed text is evaluated only when the check fails, so an empty list is never indexed.
    EXPECT_TRUE(again.log_lines.empty()) << again.log_lines[0];
    EXPECT_EQ(judge_new_station(directory_, "", "N2NEW", limits, start_ + 2 * BURST_WINDOW)
                  .log_lines.size(),
              1U);
    std::filesystem::remove(record / "inside");
    // With the folder empty, judging alone clears it away and makes the record; no count is needed
    // first.
    EXPECT_EQ(judge_new_station(directory_, "192.0.2.7", "N0NEW", limits, start_).refusal,
              StationRefusal::none);
    EXPECT_TRUE(std::filesystem::is_regular_file(record));
}

// Each reason has a burst of its own. Of five equal events the first is logged and four are
// counted, so the first tend reports 4; "other" came once and has nothing to add. After a window
// without events the next one is logged at once again.
TEST(BurstLog, TheFirstOfABurstAtOnceTheRestAsOneCountAWindow) {
    const Log log(false);
    const auto start = std::chrono::steady_clock::now();
    ::testing::internal::CaptureStderr();
    {
        // The inner scope ends the burst before the capture is read, because its destructor writes
        // the last count.
        BurstLog burst(log, "refused", "connections");
        for (int n = 0; n < 5; ++n) {
            burst.add("100 sessions running", "refused a connection: 100 sessions running", start);
        }
        burst.add("other", "refused one: other", start);
        burst.tend(start + BURST_WINDOW);      // the window's count
        burst.tend(start + 2 * BURST_WINDOW);  // a quiet window: the burst is over
        burst.add("100 sessions running", "refused a connection again", start + 2 * BURST_WINDOW);
        burst.add("100 sessions running", "not logged", start + 2 * BURST_WINDOW);
    }  // the last count, at the end
    const std::string text = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    for (std::size_t at = 0, end = 0; (end = text.find('\n', at)) != std::string::npos;
         at = end + 1) {
        // Keeps what follows the program's name; 16 is the length of "qeltra-gateway: ". Whatever
        // stands before it in the line, such as a time, is dropped.
        lines.push_back(text.substr(text.find("qeltra-gateway: ", at) + 16,
                                    end - text.find("qeltra-gateway: ", at) - 16));
    }
    const std::vector<std::string> wanted{
        "refused a connection: 100 sessions running",          "refused one: other",
        "refused 4 connections in 10 s: 100 sessions running", "refused a connection again",
        "refused 1 connections in 1 s: 100 sessions running",
    };
    EXPECT_EQ(lines, wanted);
}

}  // namespace
}  // namespace qeltra::gateway
