// SPDX-License-Identifier: GPL-3.0-or-later
// The system's files as the country index needs them: a file's identity, and reads at an
// offset. The same on every system.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/native_platform.h"

namespace qeltra {
namespace {

namespace fs = std::filesystem;

// A file's identity is the same while nothing writes it, and another once anything does or
// another file takes its name; reads at an offset read what is there, fewer bytes only at the
// end.
TEST(FileIdentity, ChangesWithTheFileAndReadsAtAnOffset) {
    const fs::path directory =
        fs::temp_directory_path() / ("qeltra-identity-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directory(directory);
    const std::unique_ptr<FileSystem> files = native_file_system();
    const std::string path = (directory / "cty.dat").string();
    EXPECT_FALSE(files->identity_of_path(path));
    EXPECT_FALSE(files->identity_of_path((directory / "none" / "cty.dat").string()));
    std::ofstream(path, std::ios::binary) << "0123456789";
    const std::optional<FileIdentity> first = files->identity_of_path(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 10U);
    EXPECT_EQ(files->identity_of_path(path), first);
    // The same size, written again.
    std::ofstream(path, std::ios::binary) << "9876543210";
    const std::optional<FileIdentity> rewritten = files->identity_of_path(path);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->file, first->file);
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
    EXPECT_NE(files->identity_of_path(path), first);
    // Another file put in its place.
    const std::optional<FileIdentity> before = files->identity_of_path(path);
    std::ofstream((directory / "new").string(), std::ios::binary) << "9876543210";
    fs::last_write_time(directory / "new", fs::last_write_time(path));
    fs::rename(directory / "new", path);
    const std::optional<FileIdentity> replaced = files->identity_of_path(path);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced->file, before->file);

    std::unique_ptr<InputFile> file = files->open_read_path(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 10U);
    std::string into(6, '.');
    EXPECT_EQ(file->read_at(2, into.data(), 4), 4U);
    EXPECT_EQ(into, "7654..");
    EXPECT_EQ(file->read_at(7, into.data(), 6), 3U);
    EXPECT_EQ(into.substr(0, 3), "210");
    EXPECT_EQ(file->read_at(10, into.data(), 6), 0U);
    EXPECT_EQ(file->read_at(1000, into.data(), 6), 0U);
    file.reset();  // a directory with a file open in it stays on Windows
    fs::remove_all(directory);
}

}  // namespace
}  // namespace qeltra
