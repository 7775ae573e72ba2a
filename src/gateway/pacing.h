// SPDX-License-Identifier: GPL-3.0-or-later
// How fast one session may have qeltra run.
#pragma once

#include <chrono>
#include <string>

namespace qeltra::gateway {

// How fast one session may have qeltra run: a steady rate with a small burst (a token bucket),
// so that a user who pastes a few lines is answered at once and a flood of lines waits.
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

// The turns of one session's runs at the rate and burst of the limits: waits for the next
// run's turn, and says once what the user is told when they had to wait.
class RunTurns {
  public:
    RunTurns(int rate, int burst);
    // Waits for the next run's turn. What the user is told when it had to wait and they have
    // not been told since runs last started at once (CR LF lines); "" when nothing.
    std::string wait_for_turn();

  private:
    int rate_;
    RunPacing pacing_;
    bool told_ = false;
};

}  // namespace qeltra::gateway
