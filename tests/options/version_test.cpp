// SPDX-License-Identifier: GPL-3.0-or-later
// qeltra --version names both versions of the program, so that a reply can be matched to it.
#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "options/qeltra_program.h"
#include "process/process.h"

namespace qeltra {
namespace {

TEST(Version, NamesBothVersions) {
    const process::Result run = test::run_qeltra({"--version"});
    ASSERT_NE(run.ending, process::Ending::not_started) << run.failure;
    const std::string& text = run.output;
    EXPECT_EQ(run.ending, process::Ending::exited);
    EXPECT_EQ(run.code, 0);
    const std::string expected =
        "qeltra " + std::string(VERSION) + " (replies: " + std::string(REPLY_VERSION) + ")\n";
    EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace qeltra
