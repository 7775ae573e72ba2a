// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/run_error.h"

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

    PosixFileSystem files_;
    fs::path directory_;
};

TEST_F(PlantedLink, WritingThroughALinkFailsAndLeavesItsTargetAlone) {
    EXPECT_EQ(failure_of([&] { files_.create(link().string()); }), PATH_FILE_ACCESS_ERROR);
    EXPECT_EQ(failure_of([&] { files_.append(link().string()); }), PATH_FILE_ACCESS_ERROR);
    EXPECT_EQ(content_of(target()), "not yours\n");
    EXPECT_TRUE(fs::is_symlink(link()));
}

TEST_F(PlantedLink, ATemporaryNeverTakesTheLinksName) {
    // The first name the temporary would take is the link: it steps past it.
    const std::string prefix = (directory_ / "T").string();
    const std::string first = prefix + ".tmp" + std::to_string(::getpid()) + "-0";
    fs::create_symlink(target(), first);
    TemporaryFile temporary = files_.create_temporary(prefix);
    EXPECT_NE(temporary.name, first);
    temporary.file->write("entries\n");
    temporary.file->close();
    EXPECT_EQ(content_of(temporary.name), "entries\n");
    EXPECT_EQ(content_of(target()), "not yours\n");
}

TEST_F(PlantedLink, ReadingFollowsALink) {
    // The sysop may keep the help file elsewhere and link it into the directory.
    const auto file = files_.open_read(link().string());
    ASSERT_NE(file, nullptr);
    std::string line;
    ASSERT_TRUE(file->read_line(line));
    EXPECT_EQ(line, "not yours");
}

TEST_F(PlantedLink, AFileThatIsNoLinkIsWrittenAsBefore) {
    const std::string name = (directory_ / "KEY.OUT").string();
    files_.create(name)->write("first\n");
    auto log = files_.append(name);
    log->write("second\n");
    log->close();
    EXPECT_EQ(content_of(name), "first\nsecond\n");
}

}  // namespace
}  // namespace qeltra
