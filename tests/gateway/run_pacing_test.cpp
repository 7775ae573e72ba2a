// SPDX-License-Identifier: GPL-3.0-or-later
// The pace of one session's runs: a burst at once, then the steady rate, turns in the order
// asked, and a pause that fills the burst again but never beyond it.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "gateway/pacing.h"

namespace qeltra::gateway {
namespace {

using std::chrono::milliseconds;
using Clock = RunPacing::Clock;

TEST(RunPacing, ABurstAtOnceThenTheRateInTurn) {
    const Clock::time_point start{};
    struct Case {
        int at_ms;     // when the run is asked for, from the start
        int waits_ms;  // how long it has to wait for its turn
    };
    // 4 a second (a turn each 250 ms), a burst of 3.
    const std::vector<Case> cases{
        {0, 0},    {0, 0},    {0, 0},      // the burst
        {0, 250},  {0, 500},  {100, 650},  // then in turn, each 250 ms after the one before
        {2000, 0},                         // a long pause fills the burst again, but no more:
        {2000, 0}, {2000, 0}, {2000, 250},
    };
    RunPacing pacing(4, 3, start);
    for (const Case& c : cases) {
        const auto waits = pacing.take_turn(start + milliseconds(c.at_ms));
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(waits).count(), c.waits_ms)
            << "a run asked for at " << c.at_ms << " ms";
    }
}

TEST(RunPacing, ARunAskedForAfterItsTurnCameWaitsNoMore) {
    const Clock::time_point start{};
    RunPacing pacing(5, 1, start);
    EXPECT_EQ(pacing.take_turn(start), Clock::duration::zero());
    EXPECT_GT(pacing.take_turn(start), Clock::duration::zero());  // its turn is 200 ms away
    EXPECT_EQ(pacing.take_turn(start + milliseconds(400)), Clock::duration::zero());
}

}  // namespace
}  // namespace qeltra::gateway
