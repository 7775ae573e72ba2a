// SPDX-License-Identifier: GPL-3.0-or-later
// A user's connection, read and written within its deadlines, over POSIX socket pairs: a
// SOCK_SEQPACKET pair shows an AX.25 host's packet bounds, a stream pair a TCP peer.
#include "gateway/connection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gateway/host_text.h"

namespace qeltra::gateway {
namespace {

SessionLimits limits_of(long long idle_seconds, long long life_seconds = 3600) {
    return {std::chrono::seconds(idle_seconds), std::chrono::seconds(idle_seconds),
            std::chrono::seconds(life_seconds)};
}

// Every write on an AX.25 connection is one packet: a SOCK_SEQPACKET pair shows their bounds.
std::vector<std::string> packets_sent(const std::string& text) {
    std::array<int, 2> pair{};
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair.data()), 0);
    Connection connection(pair[0], pair[0], AX25_HOST, 256, limits_of(5));
    EXPECT_TRUE(connection.send(text));
    close(pair[0]);
    std::vector<std::string> packets;
    std::array<char, 4096> buffer{};
    ssize_t got = 0;
    while ((got = read(pair[1], buffer.data(), buffer.size())) > 0) {
        packets.emplace_back(buffer.data(), static_cast<std::size_t>(got));
    }
    close(pair[1]);
    return packets;
}

TEST(Connection, Ax25PacketsHoldWholeLinesUpToThePacketSize) {
    const std::string line60 = std::string(59, 'x') + "\r";
    const auto packets = packets_sent(line60 + line60 + line60 + line60 + line60);
    ASSERT_EQ(packets.size(), 2U);
    EXPECT_EQ(packets[0], line60 + line60 + line60 + line60);
    EXPECT_EQ(packets[1], line60);

    const std::string long_line = std::string(600, 'y') + "\r";
    const auto cut = packets_sent("ab\r" + long_line);
    ASSERT_EQ(cut.size(), 4U);
    EXPECT_EQ(cut[0], "ab\r");
    EXPECT_EQ(cut[1].size(), 256U);
    EXPECT_EQ(cut[3], std::string(600 - 512, 'y') + "\r");
}

TEST(Connection, ReadsLinesThenEndAndReportsSilence) {
    std::array<int, 2> pair{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
    Connection connection(pair[0], pair[0], TCP_HOST, 256, limits_of(1));
    const std::string input =
        "N0CALL\r\nBR "
        "\xFF\xFD\x01"
        "M\r\n";
    ASSERT_EQ(write(pair[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    std::string line;
    EXPECT_EQ(connection.read_line(line), ReadStatus::Line);
    EXPECT_EQ(line, "N0CALL");
    EXPECT_EQ(connection.read_line(line), ReadStatus::Line);
    EXPECT_EQ(line, "BR M");
    EXPECT_EQ(connection.read_line(line), ReadStatus::Idle);
    ASSERT_EQ(write(pair[1], "last", 4), 4);
    close(pair[1]);
    EXPECT_EQ(connection.read_line(line), ReadStatus::Line);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(connection.read_line(line), ReadStatus::End);
    close(pair[0]);
}

// A peer that sends a byte now and then, never a line end, does not keep the session: the
// wait is for a whole line. The drip goes on until the read gives up (or runs out, which a
// wait started again on every byte would need).
TEST(Connection, ADripOfBytesDoesNotStretchTheWaitForALine) {
    std::array<int, 2> pair{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
    Connection connection(pair[0], pair[0], TCP_HOST, 256, limits_of(1));
    constexpr int MOST_DROPS = 60;
    std::atomic<bool> gave_up{false};
    std::atomic<int> drops{0};
    std::thread drip([&] {
        while (!gave_up && drops < MOST_DROPS) {
            ASSERT_EQ(write(pair[1], "x", 1), 1);
            ++drops;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::string line;
    EXPECT_EQ(connection.read_line(line), ReadStatus::Idle);
    gave_up = true;
    drip.join();
    EXPECT_LT(drops, MOST_DROPS);
    close(pair[0]);
    close(pair[1]);
}

TEST(Connection, ASessionEndsAtItsLongestLifeWhateverComes) {
    std::array<int, 2> pair{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
    Connection connection(pair[0], pair[0], TCP_HOST, 256, limits_of(30, 1));
    std::string line;
    ASSERT_EQ(write(pair[1], "a\r\n", 3), 3);
    EXPECT_EQ(connection.read_line(line), ReadStatus::Line);
    EXPECT_EQ(connection.read_line(line), ReadStatus::Expired);
    ASSERT_EQ(write(pair[1], "b\r\n", 3), 3);
    EXPECT_EQ(connection.read_line(line), ReadStatus::Expired);  // even with a line waiting
    close(pair[0]);
    close(pair[1]);
}

}  // namespace
}  // namespace qeltra::gateway
