// SPDX-License-Identifier: GPL-3.0-or-later
// The lock that puts the runs of one station in order holds between the sessions of one
// gateway, which on Windows are threads of one process: while one session holds KEY.LCK no
// other handle can lock it, a second lock on it waits until the first is let go, and a lock on
// another station's file does not wait. The last holder takes the file away with it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "gateway/system.h"

namespace qeltra::gateway {
namespace {

// Whether another handle could lock the file at once: asked without waiting, and let go again.
bool lock_is_free(const std::string& path) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot open " << path;
        return false;
    }
    OVERLAPPED whole{};
    const bool free = ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                                   0, &whole) != 0;
    if (free) {
        ::UnlockFileEx(file, 0, 1, 0, &whole);
    }
    ::CloseHandle(file);
    return free;
}

TEST(FileLock, OneStationsRunsWaitForEachOtherOthersDoNot) {
    const auto directory = std::filesystem::temp_directory_path() / "qeltra-station-lock-test";
    std::filesystem::create_directories(directory);
    const std::string key = (directory / "N0CALL.LCK").string();
    const std::string other = (directory / "G4ABC.LCK").string();

    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::optional<FileLock> first(std::in_place, key, later);
    EXPECT_FALSE(lock_is_free(key)) << "a station's lock does not keep out a second run";
    EXPECT_TRUE(lock_is_free(other)) << "one station's lock keeps out another station";
    {
        const FileLock other_station(other, later);  // returns: it waits for no other station
        EXPECT_FALSE(lock_is_free(other));
    }

    std::atomic<bool> second_held{false};
    std::thread second([&] {
        const FileLock lock(key, later);
        second_held = true;
    });
    EXPECT_FALSE(lock_is_free(key));
    first.reset();
    second.join();
    EXPECT_TRUE(second_held);
    EXPECT_FALSE(std::filesystem::exists(key)) << "the lock file outlived its last holder";
    EXPECT_TRUE(lock_is_free(key)) << "the second lock was not let go";
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace qeltra::gateway
