// SPDX-License-Identifier: GPL-3.0-or-later
// A user's lines through every mode, in process: the interactive session (over a POSIX socket
// pair), FBB's run per line and --once, with the runs of qeltra made by a runner of the test's
// own. The same line must meet the same rule in each, and leave the same line in the log, once
// its reply has been sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "gateway/log.h"
#include "gateway/one_shot.h"
#include "gateway/requests.h"
#include "gateway/runner.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "gateway/connection.h"
#include "gateway/session.h"
#include "gateway/station.h"
#endif

namespace qeltra::gateway {
namespace {

// Answers every run with one line, or as `answer` says; keeps the words of each run.
class FakeRunner final : public Runner {
  public:
    Answer run(std::string_view key, const std::vector<std::string>& words) override {
        EXPECT_EQ(key, "G4ABC");
        runs.push_back(words);
        if (before_answer) {
            before_answer();
        }
        return answer;
    }

    Answer answer{"R\r\n", true, false, "", false};
    std::vector<std::vector<std::string>> runs;
    std::function<void()> before_answer;
};

// What a mode did with the lines: its output, its exit status (or FBB's next step) and the log.
struct Result {
    std::string out;
    int status = 0;
    std::string log;
};

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A working directory of its own for the runs and the session's claim on its call sign.
class WorkDirectory {
  public:
    WorkDirectory() {
        std::random_device random;
        path_ = (std::filesystem::temp_directory_path() /
                 ("qeltra-request-" + std::to_string(random()) + std::to_string(random())))
                    .string();
        std::filesystem::create_directory(path_);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;
    ~WorkDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

RunSettings settings_in(const WorkDirectory& work) {
    RunSettings settings;
    settings.program = "/nonexistent/qeltra";
    settings.directory = work.path();
    return settings;
}

// What the host takes: all of it, or with `broken` nothing.
SendText host_taking(std::string& out, bool broken) {
    return [&out, broken](std::string_view text) {
        out += broken ? std::string_view() : text;
        return !broken;
    };
}

Result once(FakeRunner& runner, const std::string& line, bool broken = false) {
    testing::internal::CaptureStderr();
    Result result;
    {
        const WorkDirectory work;
        const Log log(false);
        result.status = serve_once(settings_in(work), log, "G4ABC", words_of(line),
                                   host_taking(result.out, broken), &runner);
    }
    result.log = testing::internal::GetCapturedStderr();
    return result;
}

// One FBB call at level 1, with the words as a BBS passes them (xfbbd's CR on the last).
Result fbb(FakeRunner& runner, const std::string& line, bool broken = false) {
    std::vector<std::string> args = {"G4ABC", "1", "0", "0"};
    for (const std::string& word : words_of(line)) {
        args.push_back(word);
    }
    if (args.size() > 4) {
        args.back() += '\r';
    }
    testing::internal::CaptureStderr();
    Result result;
    {
        const WorkDirectory work;
        const Log log(false);
        result.status = static_cast<int>(
            serve_fbb_step(settings_in(work), log, args, host_taking(result.out, broken), &runner));
    }
    result.log = testing::internal::GetCapturedStderr();
    return result;
}

#ifndef _WIN32

constexpr std::string_view SESSION_BANNER =
    "Qeltra: bearing, distance and grid locators.\r\n"
    "Type a BR command (BR alone for the menu, BR H for help); B ends.\r\nBR> ";

// An interactive session of G4ABC over a socket pair: `input` sent, then the end of it. The
// output is what came after the banner (or all of it when there was no banner).
Result session(FakeRunner& runner, const std::string& input, bool close_on_run = false) {
    // The real program ignores SIGPIPE too: a write to a peer that is gone fails instead.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    const WorkDirectory work;
    std::array<int, 2> pair{};
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
    EXPECT_EQ(write(pair[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    shutdown(pair[1], SHUT_WR);
    if (close_on_run) {
        runner.before_answer = [&pair] { close(pair[1]); };
    }
    const RunSettings settings = settings_in(work);
    testing::internal::CaptureStderr();
    Result result;
    {
        const Log log(false);
        const SessionLimits limits{std::chrono::seconds(30), std::chrono::seconds(30),
                                   std::chrono::seconds(60)};
        Connection connection(pair[0], pair[0], TCP_HOST, MAX_LINE, limits);
        result.status = serve_session(connection, settings, runner, log, {"G4ABC", "", ""});
    }
    result.log = testing::internal::GetCapturedStderr();
    close(pair[0]);
    if (!close_on_run) {
        std::array<char, 4096> buffer{};
        ssize_t got = 0;
        while ((got = read(pair[1], buffer.data(), buffer.size())) > 0) {
            result.out.append(buffer.data(), static_cast<std::size_t>(got));
        }
        close(pair[1]);
    }
    if (result.out.starts_with(SESSION_BANNER)) {
        result.out.erase(0, SESSION_BANNER.size());
    }
    return result;
}

#endif

const std::string TOO_LONG = "Line too long (at most 256 characters): ignored.";

// "C " and as many X as make a line of `size` characters.
std::string line_of(std::size_t size) {
    return "C " + std::string(size - 2, 'X');
}

TEST(Requests, EveryModeTakesALineByTheSameRuleAndLogsItTheSameWay) {
    struct Case {
        std::string line;
        std::vector<std::vector<std::string>> runs;  // the words of each run of qeltra
        std::string log;                             // the request's log line; "" for none
        std::string session;  // the session's output after the banner, in CR LF lines
        std::string fbb;      // FBB's output, LF lines
        FbbNext next;
        std::string once;  // --once's output, LF lines
        int once_status;
    };
    const std::vector<Case> cases = {
        {line_of(255),
         {{"C", std::string(253, 'X')}},
         "G4ABC: request \"C\": ok in ",
         "R\r\nBR> ",
         "R\nBR> ",
         FbbNext::CallAgain,
         "R\n",
         0},
        {line_of(256),
         {{"C", std::string(254, 'X')}},
         "G4ABC: request \"C\": ok in ",
         "R\r\nBR> ",
         "R\nBR> ",
         FbbNext::CallAgain,
         "R\n",
         0},
        {line_of(257),
         {},
         "",
         TOO_LONG + "\r\nBR> ",
         TOO_LONG + "\nBR> ",
         FbbNext::CallAgain,
         TOO_LONG + "\n",
         1},
        // Nothing typed: no answer in a session, the prompt again under FBB, the menu once.
        {"", {{""}}, "G4ABC: request \"\": ok in ", "", "BR> ", FbbNext::CallAgain, "R\n", 0},
        {"Keepalive",
         {{""}},
         "G4ABC: request \"\": ok in ",
         "",
         "BR> ",
         FbbNext::CallAgain,
         "R\n",
         0},
        {"B",
         {},
         "",
         "73, goodbye.\r\n",
         "73, goodbye.\n",
         FbbNext::BackToBbs,
         "73, goodbye.\n",
         0},
        {"bye",
         {},
         "",
         "73, goodbye.\r\n",
         "73, goodbye.\n",
         FbbNext::BackToBbs,
         "73, goodbye.\n",
         0},
        {"BR QUIT",
         {},
         "",
         "73, goodbye.\r\n",
         "73, goodbye.\n",
         FbbNext::BackToBbs,
         "73, goodbye.\n",
         0},
        {"exit",
         {},
         "",
         "73, goodbye.\r\n",
         "73, goodbye.\n",
         FbbNext::BackToBbs,
         "73, goodbye.\n",
         0},
        // BR Q is answered, then ends the session; --once has no session to end.
        {"BR Q",
         {{"Q"}},
         "G4ABC: request \"Q\": ok in ",
         "R\r\n73, goodbye.\r\n",
         "R\n73, goodbye.\n",
         FbbNext::BackToBbs,
         "R\n",
         0},
    };
    for (const Case& c : cases) {
        const std::string shown = c.line.substr(0, 12) + " (" + std::to_string(c.line.size()) + ")";
        const bool quits = c.next == FbbNext::BackToBbs;
        {
            FakeRunner runner;
            const Result got = once(runner, c.line);
            EXPECT_EQ(got.out, c.once) << "once: " << shown;
            EXPECT_EQ(got.status, c.once_status) << "once: " << shown;
            EXPECT_EQ(runner.runs, c.runs) << "once: " << shown;
            EXPECT_EQ(got.log.find(" qeltra-gateway: G4ABC: request ") != std::string::npos,
                      !c.log.empty())
                << "once: " << shown << ": " << got.log;
            EXPECT_NE(got.log.find(c.log), std::string::npos) << "once: " << got.log;
        }
        {
            FakeRunner runner;
            const Result got = fbb(runner, c.line);
            EXPECT_EQ(got.out, c.fbb) << "fbb: " << shown;
            EXPECT_EQ(got.status, static_cast<int>(c.next)) << "fbb: " << shown;
            // Nothing typed is no request under FBB: the prompt comes back alone.
            const auto runs = c.fbb == "BR> " ? decltype(c.runs){} : c.runs;
            EXPECT_EQ(runner.runs, runs) << "fbb: " << shown;
            EXPECT_EQ(got.log.find(" request ") != std::string::npos, !runs.empty())
                << "fbb: " << shown << ": " << got.log;
            EXPECT_NE(got.log.find(runs.empty() ? "" : c.log), std::string::npos)
                << "fbb: " << got.log;
            EXPECT_EQ(got.log.find("G4ABC: session ended\n") != std::string::npos, quits)
                << "fbb: " << shown << ": " << got.log;
        }
#ifndef _WIN32
        {
            FakeRunner runner;
            const Result got = session(runner, c.line + "\r\n");
            EXPECT_EQ(got.out, c.session) << "session: " << shown;
            EXPECT_EQ(got.status, 0) << "session: " << shown;
            const auto runs = c.session.empty() ? decltype(c.runs){} : c.runs;
            EXPECT_EQ(runner.runs, runs) << "session: " << shown;
            EXPECT_NE(got.log.find(c.session.empty() ? "" : c.log), std::string::npos)
                << "session: " << got.log;
            const std::string ended = runs.empty() ? "session ended after 0 requests in "
                                                   : "session ended after 1 request in ";
            EXPECT_NE(got.log.find("G4ABC: session started\n"), std::string::npos) << got.log;
            EXPECT_NE(got.log.find("G4ABC: " + ended), std::string::npos) << got.log;
        }
#endif
    }
}

// A reply the host does not take is logged as not sent, and --once says so in its status.
TEST(Requests, AReplyThatCannotBeSentIsLoggedSo) {
    FakeRunner once_runner;
    const Result by_once = once(once_runner, "C FN42", true);
    EXPECT_EQ(by_once.status, 1);
    EXPECT_NE(by_once.log.find("G4ABC: request \"C\": not sent in "), std::string::npos)
        << by_once.log;
    FakeRunner fbb_runner;
    const Result by_fbb = fbb(fbb_runner, "C FN42", true);
    EXPECT_EQ(by_fbb.status, static_cast<int>(FbbNext::BackToBbs));
    EXPECT_NE(by_fbb.log.find("G4ABC: request \"C\": not sent in "), std::string::npos)
        << by_fbb.log;
#ifndef _WIN32
    FakeRunner session_runner;
    const Result by_session = session(session_runner, "C FN42\r\nC FN43\r\n", true);
    EXPECT_EQ(session_runner.runs.size(), 1U);  // the session ends with the host gone
    EXPECT_NE(by_session.log.find("G4ABC: request \"C\": not sent in "), std::string::npos)
        << by_session.log;
    EXPECT_EQ(by_session.log.find(": ok in "), std::string::npos) << by_session.log;
#endif
}

// qeltra failing on what a user typed: the apology each time, the reason logged the first
// time and the rest counted at the session's end.
TEST(Requests, RepeatedFailuresAreLoggedOnceAndCounted) {
    FakeRunner runner;
    runner.answer = Answer{"", false, false, "qeltra exited with status 1: bad number", true};
    const std::string apology = "Sorry, Qeltra cannot answer just now; the sysop has been told.\n";
    const Result got = fbb(runner, "L 1 2 3");
    EXPECT_EQ(got.out, apology + "BR> ");
    EXPECT_NE(got.log.find("G4ABC: request \"L\": failed in "), std::string::npos) << got.log;
#ifndef _WIN32
    FakeRunner again;
    again.answer = runner.answer;
    const Result three = session(again, "L 1\r\nL 2\r\nL 3\r\n");
    std::size_t reasons = 0;
    for (auto at = three.log.find("bad number"); at != std::string::npos;
         at = three.log.find("bad number", at + 1)) {
        ++reasons;
    }
    EXPECT_EQ(reasons, 1U) << three.log;
    EXPECT_NE(three.log.find("G4ABC: 2 more runs ended with a failure"), std::string::npos)
        << three.log;
    EXPECT_NE(three.log.find("session ended after 3 requests"), std::string::npos) << three.log;
#endif
}

#ifndef _WIN32
// A session's claim on its key is taken only while another session of the key holds it; one
// that ends within the moment the next waits hands it on, and leaves no claim file behind.
TEST(SessionClaim, TakenOnlyWhileAnotherSessionOfTheKeyHoldsIt) {
    const WorkDirectory work;
    const std::string claim_file = work.path() + "/.qeltra-locks/G4ABC.SES";
    std::optional<SessionClaim> first(std::in_place, work.path(), "G4ABC");
    ASSERT_FALSE(first->taken());
    EXPECT_TRUE(std::filesystem::exists(claim_file));
    EXPECT_TRUE(SessionClaim(work.path(), "G4ABC").taken());
    EXPECT_FALSE(SessionClaim(work.path(), "N0CALL").taken());
    std::thread ending([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first.reset();
    });
    {
        const SessionClaim next(work.path(), "G4ABC");
        ending.join();
        EXPECT_FALSE(next.taken()) << "the claim of a session that ended was not handed on";
    }
    EXPECT_FALSE(std::filesystem::exists(claim_file)) << "a claim file outlived its session";
}

// Where no claim can be made, sessions go on unclaimed: a second one of the key is not turned
// away either.
TEST(SessionClaim, SessionsGoOnUnclaimedWithoutAUsableLockFolder) {
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> cases{
        {"no lock folder can be made",
         [](const std::string& work) { std::filesystem::remove_all(work); }},
        {"the lock folder is a file",
         [](const std::string& work) { std::ofstream(work + "/.qeltra-locks") << "x"; }},
        {"the lock folder is open to others",
         [](const std::string& work) {
             std::filesystem::create_directory(work + "/.qeltra-locks");
             std::filesystem::permissions(work + "/.qeltra-locks",
                                          std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec);
         }},
    };
    for (const auto& [name, prepare] : cases) {
        const WorkDirectory work;
        prepare(work.path());
        const SessionClaim first(work.path(), "G4ABC");
        const SessionClaim second(work.path(), "G4ABC");
        EXPECT_FALSE(first.taken()) << name;
        EXPECT_FALSE(second.taken()) << name;
    }
}

// A second session of a call sign already connected is turned away before it starts: the log
// holds its refusal and neither a start nor an end, so --stats does not count it.
TEST(Requests, ARefusedSecondSessionIsNoSession) {
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    const WorkDirectory work;
    const SessionClaim first(work.path(), "G4ABC");
    ASSERT_FALSE(first.taken());
    std::array<int, 2> pair{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
    FakeRunner runner;
    const RunSettings settings = settings_in(work);
    testing::internal::CaptureStderr();
    {
        const Log log(false);
        const SessionLimits limits{std::chrono::seconds(30), std::chrono::seconds(30),
                                   std::chrono::seconds(60)};
        Connection connection(pair[0], pair[0], TCP_HOST, MAX_LINE, limits);
        EXPECT_EQ(serve_session(connection, settings, runner, log, {"g4abc", "127.0.0.1:5000", ""}),
                  0);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    close(pair[0]);
    std::array<char, 512> buffer{};
    const ssize_t got = read(pair[1], buffer.data(), buffer.size());
    close(pair[1]);
    EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
              "Sorry, G4ABC is already connected here; one session per call sign at a time.\r\n");
    EXPECT_NE(log.find("G4ABC: refused a second session of the call sign from 127.0.0.1:5000"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("session started"), std::string::npos) << log;
    EXPECT_EQ(log.find("session ended"), std::string::npos) << log;
    EXPECT_TRUE(runner.runs.empty());
}

// The keepalive a LinBPQ application with the K flag may send is a whole line that asks for
// nothing: no run, no answer, and the idle time starts again after it, as after any line.
// Keepalives every 200 ms keep a session whose idle time is 2 s going for longer than that,
// until the user's B (a gap ten times as long between two of them would end it first).
TEST(Requests, KeepalivesStartTheIdleTimeAgainAndAskForNothing) {
    const WorkDirectory work;
    std::array<int, 2> pair{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()), 0);
    std::thread node([&pair] {
        constexpr int KEEPALIVES = 12;
        for (int sent = 0; sent < KEEPALIVES; ++sent) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ASSERT_EQ(write(pair[1], "Keepalive\r", 10), 10);
        }
        ASSERT_EQ(write(pair[1], "B\r", 2), 2);
    });
    FakeRunner runner;
    const RunSettings settings = settings_in(work);
    testing::internal::CaptureStderr();
    {
        const Log log(false);
        const SessionLimits limits{std::chrono::seconds(2), std::chrono::seconds(30),
                                   std::chrono::seconds(60)};
        Connection connection(pair[0], pair[0], TCP_HOST, MAX_LINE, limits);
        EXPECT_EQ(serve_session(connection, settings, runner, log, {"G4ABC", "", ""}), 0);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    node.join();
    close(pair[0]);
    std::string out;
    std::array<char, 4096> buffer{};
    ssize_t got = 0;
    while ((got = read(pair[1], buffer.data(), buffer.size())) > 0) {
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
    close(pair[1]);
    EXPECT_EQ(out, std::string(SESSION_BANNER) + "73, goodbye.\r\n");
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_NE(log.find("G4ABC: session ended after 0 requests in "), std::string::npos) << log;
}
#endif

}  // namespace
}  // namespace qeltra::gateway
