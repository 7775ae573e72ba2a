// SPDX-License-Identifier: GPL-3.0-or-later
// A user's connection, read and written within its deadlines, over POSIX socket pairs: a
// SOCK_SEQPACKET pair shows an AX.25 host's packet bounds, a stream pair a TCP peer; pipes and
// a terminal show the other descriptors a host hands over, and a signal the stop flag.
#include "gateway/connection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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
// wait is for a whole line, and ends at the idle time of 1 s, not before. The drip goes on
// until the read gives up, or runs out after 30 s (which a wait started again on every byte
// would need, and only that: the drip outlasts the idle time thirtyfold).
TEST(Connection, ADripOfBytesDoesNotStretchTheWaitForALine) {
    std::array<int, 2> pair{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
    Connection connection(pair[0], pair[0], TCP_HOST, 256, limits_of(1));
    constexpr int MOST_DROPS = 300;
    std::atomic<bool> gave_up{false};
    std::atomic<int> drops{0};
    const auto start = std::chrono::steady_clock::now();
    std::thread drip([&] {
        while (!gave_up && drops < MOST_DROPS) {
            ASSERT_EQ(write(pair[1], "x", 1), 1);
            ++drops;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::string line;
    EXPECT_EQ(connection.read_line(line), ReadStatus::Idle);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    const bool dripping = drops < MOST_DROPS;
    gave_up = true;
    drip.join();
    EXPECT_TRUE(dripping) << "the wait gave up only once the drip had run out";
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

// The two ends of what a host may hand a session as its output: (the gateway's end, the peer's).
enum class Kind { Socket, Pipe, Terminal };

std::array<int, 2> output_pair(Kind kind) {
    std::array<int, 2> ends{-1, -1};
    if (kind == Kind::Socket) {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()), 0);
    } else if (kind == Kind::Pipe) {
        std::array<int, 2> pipe_ends{};
        EXPECT_EQ(pipe(pipe_ends.data()), 0);
        ends = {pipe_ends[1], pipe_ends[0]};
    } else {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        ends = {open(ptsname(master), O_RDWR | O_NOCTTY), master};
    }
    EXPECT_GE(ends[0], 0);
    return ends;
}

// A peer that never reads, on a socket, a pipe or a terminal, blocking or not: each write
// takes what there is room for, then the next gives up at its limit, and the descriptor's
// flags are as they were.
TEST(StreamIo, AWriteToAPeerThatNeverReadsGivesUpAtItsLimit) {
    const std::string lots(1 << 16, 'x');
    for (const Kind kind : {Kind::Socket, Kind::Pipe, Kind::Terminal}) {
        for (const bool non_blocking : {false, true}) {
            SCOPED_TRACE(static_cast<int>(kind) * 2 + (non_blocking ? 1 : 0));
            const auto ends = output_pair(kind);
            if (non_blocking) {
                ASSERT_EQ(fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK), 0);
            }
            const int flags = fcntl(ends[0], F_GETFL);
            std::size_t total = 0;
            std::size_t put = 0;
            // More than any buffer holds (a pipe's 1 MiB at the most): the loop ends on a 0.
            for (int writes = 0; writes < 1024; ++writes) {
                put = write_within(ends[0], lots, std::chrono::milliseconds(200));
                total += put;
                if (put == 0) {
                    break;
                }
            }
            EXPECT_EQ(put, 0U);
            EXPECT_GT(total, 0U);
            EXPECT_EQ(fcntl(ends[0], F_GETFL), flags);
            close(ends[0]);
            close(ends[1]);
        }
    }
}

// A socket whose peer has gone: the write fails, and raises no SIGPIPE even where it is not
// ignored.
TEST(StreamIo, AWriteToAClosedSocketFailsWithoutASignal) {
    ASSERT_EQ(std::signal(SIGPIPE, SIG_DFL), SIG_DFL);
    std::array<int, 2> pair{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
    close(pair[1]);
    EXPECT_EQ(write_within(pair[0], "gone?", std::chrono::milliseconds(200)), 0U);
    close(pair[0]);
}

volatile std::sig_atomic_t test_stop = 0;

extern "C" void set_test_stop(int /*signal*/) {
    test_stop = 1;
}

// Sends this thread the stop signal (SIGUSR1 here, its handler as the gateway's: no
// SA_RESTART) a moment after it starts waiting.
class StopSignal {
  public:
    StopSignal() {
        test_stop = 0;
        struct sigaction action {};
        action.sa_handler = set_test_stop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &before_);
        const pthread_t waiting = pthread_self();
        sender_ = std::thread([waiting] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pthread_kill(waiting, SIGUSR1);
        });
    }
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;
    ~StopSignal() {
        sender_.join();
        sigaction(SIGUSR1, &before_, nullptr);
    }

  private:
    struct sigaction before_ {};
    std::thread sender_;
};

// A stop signal ends a wait for a line and a write to a peer that never reads, though either
// could wait for the idle time of an hour; once stopped, nothing more is read or sent, but for
// the parting words.
TEST(Connection, AStopSignalEndsEveryWaitButTheParting) {
    std::array<int, 2> pair{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
    std::string line;
    {
        Connection connection(pair[0], pair[0], TCP_HOST, 256, limits_of(3600), &test_stop);
        const StopSignal stop;
        EXPECT_EQ(connection.read_line(line), ReadStatus::Stopped);
    }
    {
        Connection connection(pair[0], pair[0], TCP_HOST, 256, limits_of(3600), &test_stop);
        const StopSignal stop;
        EXPECT_FALSE(connection.send(std::string(1 << 24, 'x')));
    }
    // Drained, the peer has room again.
    std::array<char, 4096> buffer{};
    ASSERT_EQ(fcntl(pair[1], F_SETFL, O_NONBLOCK), 0);
    while (read(pair[1], buffer.data(), buffer.size()) > 0) {
    }
    Connection connection(pair[0], pair[0], TCP_HOST, 256, limits_of(3600), &test_stop);
    ASSERT_EQ(write(pair[1], "BR M\r\n", 6), 6);
    EXPECT_TRUE(connection.stopped());
    EXPECT_EQ(connection.read_line(line), ReadStatus::Stopped);
    EXPECT_FALSE(connection.send("not sent\r\n"));
    EXPECT_TRUE(connection.send_parting("goodbye\r\n"));
    const ssize_t got = read(pair[1], buffer.data(), buffer.size());
    EXPECT_EQ(std::string(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0),
              "goodbye\r\n");
    close(pair[0]);
    close(pair[1]);
}

// What --once and --fbb write: all of it to a host that reads, and to one that never reads a
// failed flush at the limit, the pipe's flags as they were.
TEST(BoundedOutput, GivesUpOnAHostThatNeverReads) {
    std::array<int, 2> ends{};
    ASSERT_EQ(pipe(ends.data()), 0);
    const std::string reply(1 << 20, 'r');
    std::string received;
    std::thread host([&] {
        std::array<char, 4096> buffer{};
        ssize_t got = 0;
        while ((got = read(ends[0], buffer.data(), buffer.size())) > 0) {
            received.append(buffer.data(), static_cast<std::size_t>(got));
        }
    });
    {
        BoundedOutput out(ends[1], std::chrono::seconds(30));
        EXPECT_TRUE(out.send(reply));
    }
    close(ends[1]);
    host.join();
    EXPECT_EQ(received, reply);
    close(ends[0]);

    ASSERT_EQ(pipe(ends.data()), 0);
    const int flags = fcntl(ends[1], F_GETFL);
    BoundedOutput out(ends[1], std::chrono::milliseconds(300));
    EXPECT_FALSE(out.send(reply));
    EXPECT_EQ(fcntl(ends[1], F_GETFL), flags);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
}  // namespace qeltra::gateway
