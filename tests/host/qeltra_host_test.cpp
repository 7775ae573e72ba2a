// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built qeltra-host against fake_qeltra.sh, which writes its arguments and working
// directory into the reply file, so every test sees exactly how the host called the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "build_settings.h"
#include "process/process.h"

namespace {

namespace fs = std::filesystem;

const std::string HINT = "Type BR followed by a command (e.g. BR L 42 21.5 71 3.7), or quit.\n";

// What the host prints for an input line that is not from a terminal, before its answer.
std::string echoed(const std::string& line) {
    return "BBS> " + line + "\n";
}

struct HostRun {
    int exit_status = -1;  // -1: the host did not exit normally
    std::string out;
    std::string err;
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What fake_qeltra.sh writes: its arguments and working directory, each line ended by CR LF.
std::string fake_reply(const std::vector<std::string>& args, const fs::path& dir) {
    std::string reply;
    for (const auto& arg : args) {
        reply += arg + "\r\n";
    }
    return reply + "cwd=" + dir.string() + "\r\n";
}

// The host at a terminal: started on a pseudo-terminal, read from and typed at like a user would.
class Terminal {
  public:
    Terminal(std::string host, std::vector<std::string> args, const fs::path& home) {
        args.insert(args.begin(), host);
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        // A terminal type every terminfo database has; HOME keeps the user's own editrc out.
        std::string term = "TERM=vt100", home_variable = "HOME=" + home.string();
        char* envp[] = {term.data(), home_variable.data(), nullptr};
        pid_ = forkpty(&fd_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            execve(host.c_str(), argv.data(), envp);
            _exit(126);
        }
    }
    ~Terminal() {
        if (fd_ >= 0) {
            close(fd_);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0 && fd_ >= 0; }

    void type(std::string_view keys) const {
        wait_for_the_line_editor();
        ASSERT_EQ(write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // What the terminal shows up to and including the next `text`; all that came when it does
    // not come within ten seconds (the caller's expectation then shows the difference).
    std::string read_until(std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::size_t found = std::string::npos;
        while ((found = pending_.find(text)) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
        const std::size_t end = found == std::string::npos ? pending_.size() : found + text.size();
        std::string shown = pending_.substr(0, end);
        pending_.erase(0, end);
        return shown;
    }

    // The exit status, or -1 when the host did not exit normally within ten seconds.
    int exit_status() {
        for (int waited = 0; waited < 1000; ++waited) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10'000);
        }
        return -1;
    }

  private:
    // The line editor writes its prompt before it takes the terminal out of line mode; a key
    // typed in between is read by the terminal's own line mode (Ctrl-D there is no key at all
    // once the mode changes). So a key waits, up to ten seconds, for the editor's mode. Without
    // line editing the host reads in line mode throughout.
    void wait_for_the_line_editor() const {
#if QELTRA_LINE_EDITING
        std::array<char, 128> name{};
        ASSERT_EQ(ptsname_r(fd_, name.data(), name.size()), 0);
        const int terminal = open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(terminal, 0);
        termios modes{};
        for (int tries = 0; tries < 1000; ++tries) {
            if (tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ICANON) == 0) {
                break;
            }
            usleep(10'000);
        }
        close(terminal);
#endif
    }

    int fd_ = -1;
    pid_t pid_ = -1;
    std::string pending_;
};

class QeltraHost : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(host_.empty()) << "QELTRA_HOST must name the qeltra-host executable";
        ASSERT_FALSE(fake_.empty()) << "FAKE_QELTRA must name fake_qeltra.sh";
        std::string pattern = (fs::temp_directory_path() / "qeltra-host-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::canonical(pattern);
        work_ = root_ / "work";
    }
    void TearDown() override {
        if (!root_.empty()) {
            fs::remove_all(root_);
        }
    }

    // Runs host with args, input on its standard input (a file, so never a terminal), in cwd.
    HostRun run(const std::string& host, std::vector<std::string> args, const std::string& input,
                const fs::path& cwd) {
        const fs::path in = root_ / "stdin";
        std::ofstream(in, std::ios::binary) << input;
        qeltra::process::Command command;
        command.program = host;
        command.arguments = std::move(args);
        command.arguments.insert(command.arguments.begin(), host);
        command.directory = cwd.string();
        command.input = in.string();
        command.output = qeltra::process::Output::captured;
        command.error = qeltra::process::Output::captured;
        qeltra::process::Result ended = qeltra::process::run(command);
        HostRun result;
        if (ended.ending == qeltra::process::Ending::exited) {
            result.exit_status = static_cast<int>(ended.code);
        }
        result.out = std::move(ended.output);
        result.err = std::move(ended.error);
        return result;
    }

    // The host with the stand-in program and the test's own working directory.
    HostRun run_fake(const std::string& input, std::vector<std::string> extra_args = {}) {
        std::vector<std::string> args = {"--program", fake_, "--dir", work_.string()};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        return run(host_, args, input, root_);
    }

    const std::string host_ = environment("QELTRA_HOST");
    const std::string fake_ = environment("FAKE_QELTRA");
    const std::string qeltra_ = environment("QELTRA");
    fs::path root_;
    fs::path work_;  // absent until the host creates it
};

TEST_F(QeltraHost, PassesEachBrLineAsSeparateArguments) {
    const struct {
        std::string input;
        std::vector<std::string> command;  // what follows "@1" and "[N0CALL]"
    } cases[] = {
        {"BR L 42 21.5 71 3.7\n", {"*L", "42", "21.5", "71", "3.7"}},
        {"br l 42\n", {"*l", "42"}},
        {"Br\tINFO\n", {"*INFO"}},
        {"BR  L \t 42\t\t21.5   \n", {"*L", "42", "21.5"}},
        {" \tBR L 42\n", {"*L", "42"}},
        {"BR\n", {"*"}},
        {"BR \t \n", {"*"}},
        {"BR L 42\r\n", {"*L", "42"}},
        {"BR L 42", {"*L", "42"}},
        {"BR L $(touch x) ; `id` 'a\"b' * >out |\n",
         {"*L", "$(touch", "x)", ";", "`id`", "'a\"b'", "*", ">out", "|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<std::string> args = {"@1", "[N0CALL]"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        std::string line = c.input;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        const HostRun result = run_fake(c.input);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.out, echoed(line) + fake_reply(args, work_));
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(QeltraHost, TakesKeyCallerAndDirInBothOptionForms) {
    const fs::path other_dir = root_ / "other";
    const std::vector<std::string> variants[] = {
        {"--key", "7", "--caller", "DL1ABC", "--dir", other_dir.string()},
        {"--key=7", "--caller=DL1ABC", "--dir=" + other_dir.string()},
    };
    for (const auto& extra_args : variants) {
        SCOPED_TRACE(extra_args.front());
        const HostRun result = run_fake("BR I\n", extra_args);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.out, echoed("BR I") + fake_reply({"@7", "[DL1ABC]", "*I"}, other_dir));
        EXPECT_TRUE(fs::exists(other_dir / "7.OUT"));
    }
}

TEST_F(QeltraHost, AnswersOtherLinesWithAHintAndStopsAtQuit) {
    const HostRun result =
        run_fake("hello\n\n \t \nBRX 1\nL 42 21.5\nquit now\n  QuIt \r\nBR L 42\n");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, echoed("hello") + HINT + echoed("BRX 1") + HINT + echoed("L 42 21.5") +
                              HINT + echoed("quit now") + HINT + echoed("  QuIt "));
    EXPECT_FALSE(fs::exists(work_ / "1.OUT")) << "the BR line after quit was run";
}

TEST_F(QeltraHost, ReportsMissingRepliesAndFailures) {
    // Each command follows one that left a reply file, which must not be shown again.
    const HostRun result = run_fake("BR A\nBR SILENT\nBR FAIL x\nBR KILL\nBR NONL\n");
    std::string no_line_end = fake_reply({"@1", "[N0CALL]", "*NONL"}, work_);
    no_line_end.resize(no_line_end.size() - 2);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, echoed("BR A") + fake_reply({"@1", "[N0CALL]", "*A"}, work_) +
                              echoed("BR SILENT") + "(no reply file)\n" + echoed("BR FAIL x") +
                              fake_reply({"@1", "[N0CALL]", "*FAIL", "x"}, work_) +
                              "(qeltra exited with status 3)\n" + echoed("BR KILL") +
                              fake_reply({"@1", "[N0CALL]", "*KILL"}, work_) +
                              "(qeltra killed by signal 9)\n" + echoed("BR NONL") + no_line_end +
                              "\n");
}

// At a terminal: a banner, a prompt before every line, no echo from the host (the terminal shows
// what is typed) and, where the host was built with line editing, history and editing keys.
TEST_F(QeltraHost, AtATerminalPromptsAndEditsLines) {
    Terminal terminal(host_, {"--program", fake_, "--dir", work_.string()}, root_);
    ASSERT_TRUE(terminal.started());
    const std::string banner = terminal.read_until("BBS> ");
    EXPECT_NE(banner.find("qeltra-host " + std::string(qeltra::VERSION) + " - Type BR"),
              std::string::npos)
        << banner;

    terminal.type("BR I\r");
    const std::string first = terminal.read_until("BBS> ");
    EXPECT_NE(first.find("*I\r"), std::string::npos) << first;
    EXPECT_EQ(first.find("BBS> BR I"), std::string::npos) << "the host echoed a typed line";

    // The up arrow brings back the last line; Ctrl-A goes to the start of the line.
    terminal.type("\x1b[A\r");
    const std::string recalled = terminal.read_until("BBS> ");
    terminal.type(
        "R X\x01"
        "B\r");
    const std::string edited = terminal.read_until("BBS> ");
#if QELTRA_LINE_EDITING
    EXPECT_NE(recalled.find("*I\r"), std::string::npos) << recalled;
    EXPECT_NE(edited.find("*X\r"), std::string::npos) << edited;
#else
    // Plain lines: the keys arrive as they are, and neither line is a BR command.
    EXPECT_NE(recalled.find("Type BR followed"), std::string::npos) << recalled;
    EXPECT_NE(edited.find("Type BR followed"), std::string::npos) << edited;
#endif

    terminal.type("\x04");  // Ctrl-D at the start of a line: the end of the input
    EXPECT_EQ(terminal.exit_status(), 0);
}

TEST_F(QeltraHost, StopsAtStartWhenTheProgramCannotRun) {
    const fs::path not_executable = root_ / "not-executable";
    std::ofstream(not_executable) << "#!/bin/sh\n";
    const fs::path cases[] = {root_ / "missing", root_, not_executable};
    for (const auto& program : cases) {
        SCOPED_TRACE(program);
        const HostRun result = run(host_, {"--program", program.string(), "--dir", work_.string()},
                                   "BR L 42\n", root_);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("cannot run " + program.string() + ": "), std::string::npos)
            << result.err;
        EXPECT_FALSE(fs::exists(work_)) << "the working directory was made all the same";
    }

    // Without --program the message says which qeltra was meant and how to name another.
    const fs::path alone = root_ / "alone";
    fs::create_directories(alone);
    fs::copy_file(host_, alone / "qeltra-host");
    fs::permissions(alone / "qeltra-host", fs::perms::owner_all);
    const HostRun result = run((alone / "qeltra-host").string(), {}, "BR L 42\n", root_);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("cannot run " + (alone / "qeltra").string()), std::string::npos);
    EXPECT_NE(result.err.find("--program"), std::string::npos) << result.err;
}

// With the real qeltra: the host shows the reply file that qeltra wrote for the key, as qeltra
// reads it, and touches no file for a key that qeltra refuses.
TEST_F(QeltraHost, FindsTheReplyFileQeltraWritesForTheKey) {
    ASSERT_FALSE(qeltra_.empty()) << "QELTRA must name the qeltra executable";
    const struct {
        std::string key;
        std::string reply_file;
    } cases[] = {
        {"lower", "LOWER.OUT"}, {"Mixed7", "MIXED7.OUT"}, {"[b]", "[B].OUT"},
        {"a@b", "AB.OUT"},      {"x y", "X.OUT"},         {"@", "LO.OUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        fs::remove_all(work_);
        const HostRun result = run(
            host_, {"--program", qeltra_, "--dir", work_.string(), "--key", c.key}, "BR\n", root_);
        EXPECT_EQ(result.exit_status, 0);
        ASSERT_TRUE(fs::exists(work_ / c.reply_file));
        EXPECT_EQ(result.out, echoed("BR") + read_file(work_ / c.reply_file));
    }

    // "../VICTIM" names a file beside the working directory: qeltra refuses the key, and the
    // host neither deletes nor shows that file.
    fs::remove_all(work_);
    std::ofstream(root_ / "VICTIM.OUT") << "not a reply\n";
    const HostRun result =
        run(host_, {"--program", qeltra_, "--dir", work_.string(), "--key", "../victim"}, "BR\n",
            root_);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, echoed("BR") + "(no reply file)\n(qeltra exited with status 1)\n");
    EXPECT_EQ(read_file(root_ / "VICTIM.OUT"), "not a reply\n");
}

TEST_F(QeltraHost, DefaultsToQeltraWorkAndTheQeltraBesideIt) {
    const fs::path bin = root_ / "bin", cwd = root_ / "cwd";
    fs::create_directories(bin);
    fs::create_directories(cwd);
    fs::copy_file(host_, bin / "qeltra-host");
    fs::copy_file(fake_, bin / "qeltra");
    for (const auto& program : {bin / "qeltra-host", bin / "qeltra"}) {
        fs::permissions(program, fs::perms::owner_all);
    }
    const HostRun result = run((bin / "qeltra-host").string(), {}, "BR I\n", cwd);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(fs::is_directory(cwd / "qeltra-work"));
    EXPECT_EQ(result.out,
              echoed("BR I") + fake_reply({"@1", "[N0CALL]", "*I"}, cwd / "qeltra-work"));
}

TEST_F(QeltraHost, FailsWhenTheWorkingDirectoryCannotBeMade) {
    std::ofstream(root_ / "file") << "in the way\n";
    for (const auto& dir : {root_ / "no" / "such", root_ / "file"}) {
        SCOPED_TRACE(dir);
        const HostRun result = run(host_, {"--dir", dir.string()}, "BR L 42\n", root_);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("cannot create working directory " + dir.string()),
                  std::string::npos)
            << result.err;
    }
}

TEST_F(QeltraHost, PrintsHelpAndVersion) {
    const HostRun help = run(host_, {"--help"}, "", root_);
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.out.rfind("Usage: qeltra-host", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const HostRun version = run(host_, {"--version"}, "", root_);
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.out, "qeltra-host " + std::string(qeltra::VERSION) + "\n");
    EXPECT_FALSE(fs::exists(root_ / "qeltra-work")) << "--help or --version made a directory";
}

TEST_F(QeltraHost, RejectsBadUsageWithStatus2) {
    const std::vector<std::string> cases[] = {{"--bogus"},   {"--key"}, {"--dir="},
                                              {"--help=me"}, {"stray"}, {"--caller", "X", "-k"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const HostRun result = run(host_, args, "BR L 42\n", root_);
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Usage: qeltra-host"), std::string::npos) << result.err;
    }
}

}  // namespace
