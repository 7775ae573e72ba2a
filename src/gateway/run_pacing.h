// SPDX-License-Identifier: GPL-3.0-or-later
// How fast one session may have qeltra run: a steady rate with a small burst (a token bucket),
// so that a user who pastes a few lines is answered at once and a flood of lines waits.
#pragma once

#include <chrono>

namespace qeltra::gateway {

class RunPacing {
  public:
    using Clock = std::chrono::steady_clock;

    // `rate` runs a second on average; up to `burst` at once after a pause. Both at least 1.
    RunPacing(int rate, int burst, Clock::time_point start);

    // Takes the turn of one run asked for at `now`: how long it has to wait for it (zero when
    // it may start at once). Turns are given in the order they are asked for.
    Clock::duration take_turn(Clock::time_point now);

  private:
    double rate_;
    double burst_;
    double turns_;  // turns in hand; below zero, owed to runs already waiting
    Clock::time_point last_;
};

}  // namespace qeltra::gateway
