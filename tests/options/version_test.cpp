// qeltra --version names the build options, so that a reply can be matched to its build.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "build_options.h"
#include "build_settings.h"

namespace qeltra {
namespace {

TEST(BuildOptions, VersionListsThem) {
    FILE* output = popen(QELTRA_PROGRAM " --version", "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
        text += buffer;
    }
    EXPECT_EQ(pclose(output), 0);
    const std::string expected =
        "qeltra " + std::string(VERSION) + " (replies: " + std::string(REPLY_VERSION) +
        ")\nbuild options: QELTRA_PRECISE_BEARINGS=" + (PRECISE_BEARINGS ? "ON" : "OFF") +
        " QELTRA_ENTRY_CHECKS=" + (ENTRY_CHECKS ? "ON" : "OFF") + "\n";
    EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace qeltra
