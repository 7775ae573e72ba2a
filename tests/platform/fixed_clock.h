// SPDX-License-Identifier: GPL-3.0-or-later
// A clock for tests: a chosen date, and how often it was read.
#pragma once

#include "platform/clock.h"

namespace qeltra::test {

class FixedClock final : public Clock {
  public:
    UtcDate date{2026, 6, 21};  // what today() reports
    int reads = 0;

    UtcDate today() override {
        ++reads;
        return date;
    }
};

}  // namespace qeltra::test
