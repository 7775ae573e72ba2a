// SPDX-License-Identifier: GPL-3.0-or-later
// The clock of a real process on a POSIX system: the system's time, read as UTC.
#pragma once

#include "platform/clock.h"

namespace qeltra {

class PosixClock final : public Clock {
  public:
    UtcDate today() override;
};

}  // namespace qeltra
