// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/native_platform.h"

namespace qeltra {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The settings as one line, "precise entry grid home", and the line numbers of the problems.
std::string shown(const Settings& s) {
    // Each switch has a fixed place, so "-E- FN42" means entry checks on, the other two off, and a
    // home locator. The first operand is made a std::string because two plain literals cannot be
    // joined with +.
    return std::string(s.precise_bearings ? "P" : "-") + (s.entry_checks ? "E" : "-") +
           (s.grid_verbs ? "G" : "-") + " " + s.home.value_or("none");
}
// Keeps the order of the reading, so a comparison checks the sequence of the problems as well as
// their lines.
std::vector<std::size_t> problem_lines(const SettingsReading& reading) {
    std::vector<std::size_t> lines;
    for (const SettingsProblem& problem : reading.problems) {
        lines.push_back(problem.line);
    }
    return lines;
}

// The text is a std::string and not a char pointer because some cases hold zero bytes, which would
// otherwise cut the text short.
struct TextCase {
    const char* what;
    std::string text;
    const char* settings;
    std::vector<std::size_t> problems;
};

TEST(SettingsText, EachLineUsedOrNamedAsAProblem) {
    // 22 characters of a valid setting and 100,000 blanks. The line is refused for its length
    // although only blanks make it long, and the line after it is still used. The case of 256
    // bytes, 18 characters and 238 blanks, sits on the accepted side.
    const std::string long_line = "precise-bearings = yes" + std::string(100'000, ' ');
    const TextCase cases[] = {
        {"empty", "", "--- none", {}},
        {"all on, LF",
         "precise-bearings = yes\nentry-checks = yes\ngrid-verbs = yes\n",
         "PEG none",
         {}},
        {"CR LF, no end on the last line",
         "entry-checks=yes\r\nhome = fn42\r\nprecise-bearings=no",
         "-E- FN42",
         {}},
        {"comments and blank lines",
         "# entry-checks = yes\n\n   \t\n#\nprecise-bearings = yes\n",
         "P-- none",
         {}},
        {"mixed case names and values",
         "Precise-Bearings = YES\nENTRY-CHECKS = Yes\n",
         "PE- none",
         {}},
        {"the last duplicate counts", "entry-checks = yes\nentry-checks = no\n", "--- none", {2}},
        {"a bad duplicate leaves the good one",
         "entry-checks = yes\nentry-checks = maybe\n",
         "-E- none",
         {2}},
        {"unknown name", "precise = yes\nentry-checks = yes\n", "-E- none", {1}},
        {"bad values",
         "precise-bearings = 1\nentry-checks = on\ngrid-verbs =\n",
         "--- none",
         {1, 2, 3}},
        {"no equals sign", "precise-bearings yes\n", "--- none", {1}},
        {"zero byte in a value",
         "precise-bearings = ye\0s\nentry-checks = yes\0\n"s,
         "--- none",
         {1, 2}},
        {"line of 100 000 characters", long_line + "\nentry-checks = yes\n", "-E- none", {1}},
        {"line of 256 bytes is used", "entry-checks = yes" + std::string(238, ' '), "-E- none", {}},
        {"binary bytes",
         "\x7f\x45\x4c\x46\x02\x01\x01\n\xff\xfe\x00\x01\r\n\x80=\x81\n"s,
         "--- none",
         {1, 2, 3}},
        {"home locators",
         "home = JO\nhome = jo62qm\nhome = JO62QM48KA\n",
         "--- JO62QM48KA",
         {2, 3}},
        {"a comment after a value",
         "grid-verbs = yes   # the grid verbs\nhome = jo65fr\t# mine\n",
         "--G JO65FR",
         {}},
        {"an indented comment", "  # entry-checks = yes\nprecise-bearings = yes\n", "P-- none", {}},
        {"a byte-order mark before the first line",
         "\xEF\xBB\xBF"
         "entry-checks = yes\r\ngrid-verbs = yes\r\n",
         "-EG none",
         {}},
        {"bad home locators",
         "home = J\nhome = JO62Q\nhome = SS00\nhome = JO62QM48KA11\n",
         "--- none",
         {1, 2, 3, 4}},
    };
    for (const TextCase& c : cases) {
        const SettingsReading reading = read_settings_text(c.text);
        EXPECT_EQ(shown(reading.settings), c.settings) << c.what;
        EXPECT_EQ(problem_lines(reading), c.problems) << c.what;
    }
}

// Files of the real file system, in a folder of this test's own.
class SettingsFile : public ::testing::Test {
  protected:
    // The process number keeps test processes running at the same time out of each other's folder.
    // Anything left under that name is removed first, so the test for a missing file starts from
    // an empty folder.
    void SetUp() override {
        directory_ = fs::temp_directory_path() / ("qeltra-settings-" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directory(directory_);
        // Read from within the folder, as a run reads it: Windows takes plain file names only.
        fs::current_path(directory_);
    }
    // Leaves the folder before deleting it: Windows does not delete a process's current directory,
    // and elsewhere the process would be left standing in a directory that is gone.
    void TearDown() override {
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(directory_);
    }

    // A plain name without a folder, so it reaches the test's own folder only while SetUp's change
    // of directory holds.
    [[nodiscard]] static std::string name() { return std::string(SETTINGS_FILE_NAME); }
    // Binary mode keeps CR LF and LF exactly as the test gives them. The stream is a temporary, so
    // the file is closed and complete when this returns, and a second call replaces the earlier
    // content.
    void put(const std::string& content) const {
        std::ofstream(name(), std::ios::binary) << content;
    }
    SettingsReading read() { return read_settings_file(*native_file_system(), name()); }

  private:
    fs::path directory_;
};

// A missing file is no problem to report; file_found is what tells it from an empty one.
TEST_F(SettingsFile, NoFileIsEverySettingOff) {
    const SettingsReading reading = read();
    EXPECT_FALSE(reading.file_found);
    EXPECT_EQ(shown(reading.settings), "--- none");
    EXPECT_TRUE(reading.problems.empty());
}

// The setting behind the 60,000 byte comment shows that reading goes on to the end. The length
// limit that refuses a long setting line does not apply to a comment.
TEST_F(SettingsFile, FileIsReadWhole) {
    put("precise-bearings = yes\r\n" + std::string(60'000, '#') + "\r\nentry-checks = yes\r\n");
    const SettingsReading reading = read();
    EXPECT_TRUE(reading.file_found);
    EXPECT_EQ(shown(reading.settings), "PE- none");
    EXPECT_TRUE(reading.problems.empty()) << "a comment may be of any length";
}

TEST_F(SettingsFile, TooLargeOrNoRegularFileIsNotUsedAtAll) {
    // The first line is 19 bytes with its line feed, so the file comes to exactly
    // MAX_SETTINGS_FILE.
    put("entry-checks = yes\n" + std::string(MAX_SETTINGS_FILE - 19, '\n'));
    EXPECT_EQ(shown(read().settings), "-E- none") << "a file of the largest size is used";

    // The valid setting on the first line must stay off: a file that is too large is dropped
    // whole, not used up to the limit.
    put("entry-checks = yes\n" + std::string(10 * 1024 * 1024, '\n'));
    SettingsReading reading = read();
    EXPECT_EQ(shown(reading.settings), "--- none") << "10 MB";
    EXPECT_EQ(problem_lines(reading), std::vector<std::size_t>{0}) << "10 MB";

    // The file has to go first, as a directory cannot be created under a name that a file holds.
    fs::remove(name());
    fs::create_directory(name());
    reading = read();
    // Something of that name exists, so it counts as found and gives a problem, unlike a missing
    // file.
    EXPECT_TRUE(reading.file_found);
    EXPECT_EQ(shown(reading.settings), "--- none") << "a directory";
    EXPECT_EQ(problem_lines(reading), std::vector<std::size_t>{0}) << "a directory";
}

// Every setting is listed, also those the file does not name. The home locator is shown in upper
// case, while the country file keeps its case and inner blank and loses only the comment behind
// it.
TEST(SettingsReport, SettingsInForceThenProblems) {
    const SettingsReading reading = read_settings_text(
        "entry-checks = yes\nhome = fn42hn\nentry-checks = yes\nfast = yes\n"
        "country-file = /srv/Ham Files/cty.DAT   # kept as written\n");
    EXPECT_EQ(settings_report(reading, "QELTRA.CFG"),
              "QELTRA.CFG\n"
              "  precise-bearings = no\n"
              "  entry-checks = yes\n"
              "  grid-verbs = no\n"
              "  compact-replies = no\n"
              "  dx-verbs = no\n"
              "  home = FN42HN\n"
              "  country-file = /srv/Ham Files/cty.DAT\n"
              "line 3: entry-checks again: this line counts, not line 1\n"
              "line 4: no setting of that name, not used\n");
    // A default-made reading stands for a missing file. The heading then says so, the name appears
    // with its folder as given, and the country file shows its default path where home shows
    // "(none)".
    EXPECT_EQ(settings_report(SettingsReading{}, "d/QELTRA.CFG"),
              "d/QELTRA.CFG: there is none, every setting is off\n"
              "  precise-bearings = no\n"
              "  entry-checks = no\n"
              "  grid-verbs = no\n"
              "  compact-replies = no\n"
              "  dx-verbs = no\n"
              "  home = (none)\n"
              "  country-file = /usr/share/hamradio-files/cty.dat\n");
}

}  // namespace
}  // namespace qeltra
