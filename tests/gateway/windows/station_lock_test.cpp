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

#include "gateway/system/file_lock.h"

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

// A holder takes its lock file away as it lets go. A waiter that had the file open by then
// holds a removed file, which keeps out nobody who opens the name afresh: it takes the lock on
// the file at the name instead, so that a newcomer still finds the station locked.
TEST(FileLock, AWaiterOnTheRemovedFileLocksTheOneAtTheName) {
    const auto directory = std::filesystem::temp_directory_path() / "qeltra-station-relock-test";
    std::filesystem::create_directories(directory);
    const std::string key = (directory / "N0CALL.LCK").string();
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(30);

    std::optional<FileLock> first(std::in_place, key, later);
    std::atomic<bool> second_held{false};
    std::atomic<bool> let_go{false};
    std::thread second([&] {
        const FileLock lock(key, later);
        second_held = lock.state() == LockState::held;
        while (!let_go) {
            std::this_thread::yield();
        }
    });
    // Time for the second to open the file and wait on its lock; if it has not yet, it opens
    // the next file, and the checks hold all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    first.reset();
    while (!second_held && std::chrono::steady_clock::now() < later) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(second_held) << "the waiter did not take the lock";
    EXPECT_TRUE(std::filesystem::exists(key)) << "the waiter holds no file at the name";
    EXPECT_FALSE(lock_is_free(key)) << "a newcomer could lock the station while the waiter held it";
    let_go = true;
    second.join();
    EXPECT_FALSE(std::filesystem::exists(key)) << "the lock file outlived its last holder";
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace qeltra::gateway
