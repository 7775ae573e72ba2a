// Runs the built qeltra-host against fake_qeltra.sh, which writes its arguments and working
// directory into the reply file, so every test sees exactly how the host called the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_settings.h"

namespace {

namespace fs = std::filesystem;

const std::string HINT = "Type BR followed by a command (e.g. BR L 42 21.5 71 3.7), or quit.\n";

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
        const fs::path in = root_ / "stdin", out = root_ / "stdout", err = root_ / "stderr";
        std::ofstream(in, std::ios::binary) << input;
        args.insert(args.begin(), host);
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);

        const pid_t pid = fork();
        if (pid == 0) {
            const bool redirected =
                chdir(cwd.c_str()) == 0 && dup2(open(in.c_str(), O_RDONLY), 0) == 0 &&
                dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1) == 1 &&
                dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2) == 2;
            if (redirected) {
                execv(host.c_str(), argv.data());
            }
            _exit(126);
        }
        HostRun result;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            result.exit_status = WEXITSTATUS(status);
        }
        result.out = read_file(out);
        result.err = read_file(err);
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
        const HostRun result = run_fake(c.input);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.out, fake_reply(args, work_));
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
        EXPECT_EQ(result.out, fake_reply({"@7", "[DL1ABC]", "*I"}, other_dir));
        EXPECT_TRUE(fs::exists(other_dir / "7.OUT"));
    }
}

TEST_F(QeltraHost, AnswersOtherLinesWithAHintAndStopsAtQuit) {
    const HostRun result =
        run_fake("hello\n\n \t \nBRX 1\nL 42 21.5\nquit now\n  QuIt \r\nBR L 42\n");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, HINT + HINT + HINT + HINT);
    EXPECT_FALSE(fs::exists(work_ / "1.OUT")) << "the BR line after quit was run";
}

TEST_F(QeltraHost, ReportsMissingRepliesAndFailures) {
    // Each command follows one that left a reply file, which must not be shown again.
    const HostRun result = run_fake("BR A\nBR SILENT\nBR FAIL x\nBR KILL\nBR NONL\n");
    std::string no_line_end = fake_reply({"@1", "[N0CALL]", "*NONL"}, work_);
    no_line_end.resize(no_line_end.size() - 2);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, fake_reply({"@1", "[N0CALL]", "*A"}, work_) + "(no reply file)\n" +
                              fake_reply({"@1", "[N0CALL]", "*FAIL", "x"}, work_) +
                              "(qeltra exited with status 3)\n" +
                              fake_reply({"@1", "[N0CALL]", "*KILL"}, work_) +
                              "(qeltra killed by signal 9)\n" + no_line_end + "\n");
}

TEST_F(QeltraHost, ReportsAProgramThatCannotRun) {
    const HostRun result =
        run(host_, {"--program", (root_ / "missing").string(), "--dir", work_.string()},
            "BR L 42\n", root_);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, "(no reply file)\n(qeltra exited with status 127)\n");
    EXPECT_NE(result.err.find("cannot run " + (root_ / "missing").string()), std::string::npos)
        << result.err;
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
    EXPECT_EQ(result.out, fake_reply({"@1", "[N0CALL]", "*I"}, cwd / "qeltra-work"));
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
