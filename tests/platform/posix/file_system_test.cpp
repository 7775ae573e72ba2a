// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <barrier>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/run_error.h"
#include "platform/native_platform.h"

namespace qeltra {
namespace {

namespace fs = std::filesystem;

std::string content_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A directory with a file another user owns ("target") and a link to it under the name a run
// is about to use.
class PlantedLink : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() / ("qeltra-links-" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directory(directory_);
        std::ofstream(target()) << "not yours\n";
        fs::create_symlink(target(), link());
    }
    void TearDown() override { fs::remove_all(directory_); }

    [[nodiscard]] fs::path target() const { return directory_ / "target"; }
    [[nodiscard]] fs::path link() const { return directory_ / "LINKED"; }

    // The failure code of `action`, or 0 when it did not fail.
    template <typename Action>
    static std::int16_t failure_of(Action action) {
        try {
            action();
        } catch (const RunError& error) {
            return error.code();
        }
        return 0;
    }

    const std::unique_ptr<FileSystem> files_ = native_file_system();
    fs::path directory_;
};

TEST_F(PlantedLink, WritingThroughALinkFailsAndLeavesItsTargetAlone) {
    EXPECT_EQ(failure_of([&] { files_->create(link().string()); }), PATH_FILE_ACCESS_ERROR);
    EXPECT_EQ(failure_of([&] { files_->append(link().string(), link().string() + ".1", 1); }),
              PATH_FILE_ACCESS_ERROR);
    EXPECT_EQ(content_of(target()), "not yours\n");
    EXPECT_TRUE(fs::is_symlink(link()));
}

TEST_F(PlantedLink, ATemporaryNeverTakesTheLinksName) {
    // The first name the temporary would take is the link: it steps past it.
    const std::string prefix = (directory_ / "T").string();
    const std::string first = prefix + ".tmp" + std::to_string(::getpid()) + "-0";
    fs::create_symlink(target(), first);
    TemporaryFile temporary = files_->create_temporary(prefix);
    EXPECT_NE(temporary.name, first);
    temporary.file->write("entries\n");
    temporary.file->close();
    EXPECT_EQ(content_of(temporary.name), "entries\n");
    EXPECT_EQ(content_of(target()), "not yours\n");
}

TEST_F(PlantedLink, ReadingFollowsALink) {
    // The sysop may keep the help file elsewhere and link it into the directory.
    const auto file = files_->open_read(link().string(), SpecialFile::fails);
    ASSERT_NE(file, nullptr);
    std::string line;
    ASSERT_TRUE(file->read_line(line));
    EXPECT_EQ(line, "not yours");
}

TEST_F(PlantedLink, AFileThatIsNoLinkIsWrittenAsBefore) {
    const std::string name = (directory_ / "KEY.OUT").string();
    files_->create(name)->write("first\n");
    auto log = files_->append(name, name + ".1", 100);
    log->write("second\n");
    log->close();
    EXPECT_EQ(content_of(name), "first\nsecond\n");
}

// Appending to a file kept to a bound: the file and its previous one in a directory of their own.
class BoundedAppend : public ::testing::Test {
  protected:
    static constexpr std::uint64_t BOUND = 64;

    void SetUp() override {
        directory_ = fs::temp_directory_path() / ("qeltra-bounded-" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directory(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    [[nodiscard]] std::string log() const { return (directory_ / "ERROR.LOG").string(); }
    [[nodiscard]] std::string previous() const { return (directory_ / "ERROR.LOG.1").string(); }
    void append(const std::string& bytes) {
        auto file = files_->append(log(), previous(), BOUND);
        file->write(bytes);
        file->close();
    }

    const std::unique_ptr<FileSystem> files_ = native_file_system();
    fs::path directory_;
};

TEST_F(BoundedAppend, AFullFileIsKeptAsThePreviousOneAndBegunAfresh) {
    const struct {
        std::size_t size;  // of the file before the append
        bool renamed;
    } cases[] = {{0, false}, {BOUND - 1, false}, {BOUND, true}, {BOUND + 100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string old(c.size, 'o');
        std::ofstream(log(), std::ios::binary) << old;
        std::ofstream(previous(), std::ios::binary) << "older\n";
        append("new\n");
        EXPECT_EQ(content_of(log()), c.renamed ? "new\n" : old + "new\n");
        EXPECT_EQ(content_of(previous()), c.renamed ? old : "older\n");
    }
}

TEST_F(BoundedAppend, AFullFileThatCannotBeRenamedFailsTheAppend) {
    std::ofstream(log(), std::ios::binary) << std::string(BOUND, 'o');
    fs::create_directory(previous());
    std::ofstream(fs::path(previous()) / "inside") << "x";
    EXPECT_THROW(append("new\n"), RunError);
    EXPECT_EQ(content_of(log()), std::string(BOUND, 'o'));
}

// Appenders that find the file full at the same moment rename it once: the whole old file is the
// previous one, and every new entry is in one of the two, whole.
TEST_F(BoundedAppend, AppendersAtOnceRenameAFullFileOnce) {
    constexpr int APPENDERS = 12;
    constexpr int ROUNDS = 40;
    const std::string old(BOUND, 'o');
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        fs::remove(previous());
        std::ofstream(log(), std::ios::binary) << old;
        std::barrier start(APPENDERS);
        std::vector<std::thread> appenders;
        for (int n = 0; n < APPENDERS; ++n) {
            appenders.emplace_back([&, n] {
                start.arrive_and_wait();
                append("<" + std::to_string(n) + ">");
            });
        }
        for (auto& appender : appenders) {
            appender.join();
        }
        const std::string kept = content_of(previous());
        ASSERT_EQ(kept.substr(0, old.size()), old) << "the full file was lost";
        const std::string added = kept.substr(old.size()) + content_of(log());
        std::size_t length = 0;
        for (int n = 0; n < APPENDERS; ++n) {
            const std::string entry = "<" + std::to_string(n) + ">";
            EXPECT_NE(added.find(entry), std::string::npos) << entry << " in " << added;
            length += entry.size();
        }
        EXPECT_EQ(added.size(), length) << added;
    }
}

}  // namespace
}  // namespace qeltra
