// SPDX-License-Identifier: GPL-3.0-or-later
// The clock of a real process on Windows: the system time, which Windows keeps in UTC.
#pragma once

#include "platform/clock.h"

namespace qeltra {

class Win32Clock final : public Clock {
  public:
    UtcDate today() override;
};

}  // namespace qeltra
