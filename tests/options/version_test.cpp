// qeltra --version names the build options, so that a reply can be matched to its build.
#include <gtest/gtest.h>

#include <string>

#include "build_options.h"
#include "build_settings.h"
#include "process/process.h"
#include "process/program_on_path.h"

namespace qeltra {
namespace {

TEST(BuildOptions, VersionListsThem) {
    const process::Result run = test::run_tool(QELTRA_PROGRAM, {QELTRA_PROGRAM, "--version"});
    ASSERT_NE(run.ending, process::Ending::not_started) << run.failure;
    const std::string& text = run.output;
    EXPECT_EQ(run.ending, process::Ending::exited);
    EXPECT_EQ(run.code, 0);
    const std::string expected =
        "qeltra " + std::string(VERSION) + " (replies: " + std::string(REPLY_VERSION) +
        ")\nbuild options: QELTRA_PRECISE_BEARINGS=" + (PRECISE_BEARINGS ? "ON" : "OFF") +
        " QELTRA_ENTRY_CHECKS=" + (ENTRY_CHECKS ? "ON" : "OFF") + "\n";
    EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace qeltra
