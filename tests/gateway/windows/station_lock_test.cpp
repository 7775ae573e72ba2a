// The lock that puts the runs of one station in order holds between the sessions of one
// gateway, which on Windows are threads of one process: a second lock on KEY.LCK waits until
// the first is let go, and a lock on another station's file does not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "gateway/station_files.h"

namespace qeltra::gateway {
namespace {

using namespace std::chrono_literals;

TEST(StationLock, OneStationsRunsWaitForEachOtherOthersDoNot) {
    const auto directory = std::filesystem::temp_directory_path() / "qeltra-station-lock-test";
    std::filesystem::create_directories(directory);
    const std::string key = (directory / "N0CALL.LCK").string();
    const std::string other = (directory / "G4ABC.LCK").string();

    std::optional<StationLock> first(std::in_place, key);
    std::atomic<bool> second_held{false};
    std::thread second([&] {
        const StationLock lock(key);
        second_held = true;
    });
    std::atomic<bool> other_held{false};
    std::thread other_station([&] {
        const StationLock lock(other);
        other_held = true;
    });
    other_station.join();
    EXPECT_TRUE(other_held);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(second_held) << "a second lock of one station did not wait";
    first.reset();
    second.join();
    EXPECT_TRUE(second_held);
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace qeltra::gateway
