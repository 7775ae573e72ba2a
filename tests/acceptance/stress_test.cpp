// SPDX-License-Identifier: GPL-3.0-or-later
// Many users at once in the host's one working directory: 2,000 runs over 50 keys, 32 at a time.
//
// Each key's runs follow one another as its user's requests do; the keys are interleaved. Every
// step is first run for its key alone, in a directory of its own, which gives the reply and the
// session file that step must leave; then all keys run together in one directory, and each
// step's files are read as soon as its runs have ended, before the key's next step starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "scenario.h"

namespace qeltra::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t KEYS = 50;
constexpr std::size_t RUNS_PER_KEY = 40;
constexpr std::size_t CONCURRENCY = 32;
const std::string HELP_FILE = "QELTRA.REP";
const std::string LOG_FILE = "ERROR.LOG";

struct Step {
    std::string request;   // what the user typed after BR
    int copies = 1;        // 2: the user sent it twice, and both runs go at once
    int failure_code = 0;  // the code each run logs; 0 for a run that answers
};

struct User {
    std::string key;
    std::string caller;
    std::vector<Step> steps;
    [[nodiscard]] std::string command(const Step& step) const {
        return "@" + key + " [" + caller + "] *" + step.request;
    }
};

// What one step left behind: each run's exit status and console, then the key's two files.
struct Observation {
    std::vector<int> statuses;
    std::vector<std::string> consoles;
    std::optional<std::string> reply;
    std::optional<std::string> session;
};

std::optional<std::string> file_if_any(const fs::path& file) {
    if (!fs::exists(file)) {
        return std::nullopt;
    }
    return read_file(file);
}

// Requests of one user, in blocks that keep a session together; the numbers depend on the user
// so that a reply or a session file given to the wrong key shows.
std::vector<std::vector<Step>> blocks_for(std::size_t user) {
    const std::string a = std::to_string(10 + user % 40);
    const std::string b = std::to_string(user % 60);
    const std::string field(1, static_cast<char>('A' + user % 18));
    return {
        {{"M"},
         {"1 " + a + " 30 0 N"},
         {"2 74 " + b + " 0 W"},
         {"3 51 30 " + b + " S"},
         {"4 0 7 0 E"},
         {"Y"}},
        {{"D"}, {"1 " + a + ".5 -74.25"}, {"2 -51.5 " + b + ".125"}, {"Y"}},
        // The same line entry sent twice at once.
        {{"D"}, {"1 " + a + " 20", 2}, {"2 30 " + b}, {"Y"}},
        // Fails on Y, before any reply: the minutes do not fit the 16-bit mark.
        {{"D"}, {"1 40000% 0"}, {"2 1 1"}, {"Y", 1, 13}},
        // Fails on Y part-way through the answer: the reply keeps what was written.
        {{"D"}, {"1 " + a + " 20"}, {"2 2E11 0"}, {"Y", 1, 5}},
        {{"I"}},
        {{"I"}},
        {{"I", 2}},
        {{"C " + field + "N42LI"}},
        {{"C " + field + "J00", 2}},
        {{"L " + a + " 21.5 71 " + b}},
        {{"H"}},
        {{"H", 2}},
        {{"?"}},
        {{"Q"}},
        {{"X"}},
        {{"L 1E39 0 0 0", 1, 6}},
        {{"1E400", 1, 6}},
        {{"L 0 0 0 40000%", 1, 13}},
    };
}

std::vector<User> users() {
    std::vector<User> all;
    for (std::size_t n = 0; n < KEYS; ++n) {
        User user{"S" + std::to_string(100 + n).substr(1), "USER" + std::to_string(n), {}};
        auto blocks = blocks_for(n);
        std::mt19937 order(static_cast<unsigned>(n));
        std::shuffle(blocks.begin(), blocks.end(), order);
        for (const auto& block : blocks) {
            user.steps.insert(user.steps.end(), block.begin(), block.end());
        }
        all.push_back(std::move(user));
    }
    return all;
}

std::size_t run_count(const User& user) {
    std::size_t runs = 0;
    for (const Step& step : user.steps) {
        runs += static_cast<std::size_t>(step.copies);
    }
    return runs;
}

struct PlanResult {
    std::vector<std::vector<Observation>> steps;  // by user, then by step
    std::size_t peak_runs = 0;                    // most runs going at one moment
};

// Runs every user's steps in order, the users interleaved, up to CONCURRENCY runs at once. The
// two runs of a doubled step start together, unless `copies_in_turn`: then the second starts
// when the first has ended, as a user who waits for the reply would send it.
PlanResult run_plan(const std::vector<User>& plan, const std::vector<fs::path>& directory_of,
                    bool copies_in_turn) {
    struct Running {
        std::size_t user;
        int copy;
        StartedProgram program;
    };
    PlanResult result;
    result.steps.resize(plan.size());
    std::vector<std::size_t> next_step(plan.size(), 0);
    std::vector<int> started(plan.size(), 0);
    std::vector<int> ended(plan.size(), 0);
    std::vector<Observation> current(plan.size());
    std::map<pid_t, Running> running;

    std::deque<std::size_t> ready(plan.size());
    for (std::size_t n = 0; n < plan.size(); ++n) {
        ready[n] = n;
    }
    std::mt19937 order(2024);
    std::shuffle(ready.begin(), ready.end(), order);

    const auto start_copy = [&](std::size_t user) {
        const Step& step = plan[user].steps[next_step[user]];
        StartedProgram child =
            start_program(QELTRA_PROGRAM, {plan[user].command(step)}, directory_of[user]);
        const auto id = static_cast<pid_t>(child.id());
        running.emplace(id, Running{user, started[user]++, std::move(child)});
        result.peak_runs = std::max(result.peak_runs, running.size());
    };

    while (!ready.empty() || !running.empty()) {
        while (!ready.empty() && running.size() < CONCURRENCY) {
            const std::size_t user = ready.front();
            ready.pop_front();
            const Step& step = plan[user].steps[next_step[user]];
            current[user] = {std::vector<int>(static_cast<std::size_t>(step.copies), -1),
                             std::vector<std::string>(static_cast<std::size_t>(step.copies)),
                             std::nullopt, std::nullopt};
            started[user] = 0;
            ended[user] = 0;
            for (int copy = 0; copy < (copies_in_turn ? 1 : step.copies); ++copy) {
                start_copy(user);
            }
        }
        // The first run to end, left for its own finish to collect.
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("waitid failed");
        }
        const auto found = running.find(info.si_pid);
        if (found == running.end()) {
            ::waitpid(info.si_pid, nullptr, 0);  // not a run of the plan
            continue;
        }
        Running run = std::move(found->second);
        running.erase(found);
        Observation& seen = current[run.user];
        const auto copy = static_cast<std::size_t>(run.copy);
        const ProgramResult finished = finish_program(run.program);
        seen.consoles[copy] = finished.standard_error;
        seen.statuses[copy] = finished.exit_status;
        const User& user = plan[run.user];
        const Step& step = user.steps[next_step[run.user]];
        ++ended[run.user];
        if (started[run.user] < step.copies) {
            start_copy(run.user);
            continue;
        }
        if (ended[run.user] < step.copies) {
            continue;
        }
        // No run of this key is going now: its files are what the step left.
        const fs::path& directory = directory_of[run.user];
        seen.reply = file_if_any(directory / (user.key + ".OUT"));
        seen.session = file_if_any(directory / (user.key + ".ASK"));
        result.steps[run.user].push_back(std::move(seen));
        if (++next_step[run.user] < user.steps.size()) {
            ready.push_back(run.user);
        }
    }
    return result;
}

// A session file as the program writes it: key, caller and mode, then either no word lines or
// one line per slot (16 in mode M, 4 in mode D), every line ended with CR LF.
bool is_session_file(const std::string& content, const User& user) {
    const auto lines = crlf_lines(content);
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos || line.ends_with(NO_LINE_END)) {
            return false;
        }
    }
    if (lines.size() < 3 || lines[0] != user.key || lines[1] != user.caller ||
        (lines[2] != "M" && lines[2] != "D")) {
        return false;
    }
    const std::size_t slots = lines[2] == "M" ? 16 : 4;
    return lines.size() == 3 || lines.size() == 3 + slots;
}

std::string help_text() {
    std::string help;
    for (std::size_t line = 1; line <= 400; ++line) {
        help += "Help line " + std::to_string(line) + ": " + std::string(line % 70, '=') + "\r\n";
    }
    return help;
}

TEST(Stress, ManyUsersAtOnceEachGetTheirOwnRepliesAndSessions) {
    const auto plan = users();
    std::size_t all_runs = 0;
    std::map<int, std::size_t> failures_by_code;
    for (const User& user : plan) {
        ASSERT_EQ(run_count(user), RUNS_PER_KEY) << user.key;
        all_runs += run_count(user);
        for (const Step& step : user.steps) {
            if (step.failure_code != 0) {
                failures_by_code[step.failure_code] += static_cast<std::size_t>(step.copies);
            }
        }
    }
    ASSERT_EQ(all_runs, 2000U);
    const std::string help = help_text();

    WorkingDirectory alone;
    std::vector<fs::path> own_directories;
    for (const User& user : plan) {
        own_directories.push_back(alone.path() / user.key);
        fs::create_directory(own_directories.back());
        write_file(own_directories.back() / HELP_FILE, help);
    }
    const PlanResult expected = run_plan(plan, own_directories, true);

    WorkingDirectory shared;
    write_file(shared.path() / HELP_FILE, help);
    const PlanResult actual =
        run_plan(plan, std::vector<fs::path>(plan.size(), shared.path()), false);
    EXPECT_GE(actual.peak_runs, CONCURRENCY);

    // Each user's first difference from the runs alone; the later steps would only repeat it.
    std::vector<std::string> differences;
    for (std::size_t n = 0; n < plan.size(); ++n) {
        const User& user = plan[n];
        ASSERT_EQ(expected.steps[n].size(), user.steps.size());
        ASSERT_EQ(actual.steps[n].size(), user.steps.size());
        for (std::size_t s = 0; s < user.steps.size(); ++s) {
            const Step& step = user.steps[s];
            const Observation& want = expected.steps[n][s];
            const Observation& got = actual.steps[n][s];
            const std::string where = user.command(step) +
                                      (step.copies > 1 ? " (sent twice at once)" : "") + ", step " +
                                      std::to_string(s + 1) + ": ";
            // The runs alone do what the plan says: the failures are failures.
            const int planned_status = step.failure_code == 0 ? 0 : 1;
            ASSERT_EQ(want.statuses, std::vector<int>(want.statuses.size(), planned_status))
                << where << want.consoles[0];
            std::string difference;
            // Both runs of a doubled step find the old reply, and one of them deletes it
            // before the other does: that one must not fail for it (53, "File NOT found").
            if (got.statuses != want.statuses || got.consoles != want.consoles) {
                difference = "exit status or console differs:";
                for (std::size_t copy = 0; copy < got.statuses.size(); ++copy) {
                    difference += " " + std::to_string(got.statuses[copy]) + " \"" +
                                  got.consoles[copy] + "\"";
                }
            } else if (got.reply != want.reply) {
                difference = "reply differs:\n" + got.reply.value_or("<none>");
            } else if (got.session != want.session) {
                difference = "session file differs:\n" + got.session.value_or("<none>");
            } else if (got.session && !is_session_file(*got.session, user)) {
                difference = "session file is malformed:\n" + *got.session;
            }
            if (!difference.empty()) {
                differences.push_back(where + difference);
                break;
            }
        }
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " users saw a difference, first:\n"
                                     << (differences.empty() ? "" : differences.front());

    // Nothing but the replies, the sessions, the log and the help file is left, and no
    // temporary session file.
    const auto left = files_in(shared.path());
    const std::regex key_file("S[0-9]{2}\\.(OUT|ASK)");
    for (const auto& [name, content] : left) {
        EXPECT_TRUE(name == HELP_FILE || name == LOG_FILE || std::regex_match(name, key_file))
            << "left over: " << name;
    }
    EXPECT_EQ(left.at(HELP_FILE), help);

    // One whole entry per failing run, none cut or mixed with another.
    const std::string rule = std::string(66, '-') + "\r\n";
    const std::regex entry_form(
        "\\*\\*\\* Qeltra \\*\\*\\* Execution error # ([0-9]+)\r\n\r\n\r\n");
    const std::string log = left.count(LOG_FILE) != 0 ? left.at(LOG_FILE) : "";
    std::map<int, std::size_t> logged_by_code;
    std::size_t at = 0;
    for (std::size_t end; (end = log.find(rule, at)) != std::string::npos; at = end + rule.size()) {
        const std::string entry = log.substr(at, end - at);
        std::smatch code;
        if (std::regex_match(entry, code, entry_form)) {
            ++logged_by_code[std::stoi(code[1])];
        } else {
            ADD_FAILURE() << "malformed log entry:\n" << entry;
        }
    }
    EXPECT_EQ(at, log.size()) << "the log ends inside an entry";
    EXPECT_EQ(logged_by_code, failures_by_code);
}

}  // namespace
}  // namespace qeltra::test
