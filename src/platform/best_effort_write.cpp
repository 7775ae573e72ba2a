// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/best_effort_write.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace qeltra {

namespace {

// The most one write is asked to take: the Windows C runtime counts bytes in an unsigned int.
constexpr std::size_t LARGEST_WRITE = 1U << 30;

}  // namespace

void best_effort_write(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto count = static_cast<unsigned>(std::min(bytes.size(), LARGEST_WRITE));
        const auto written = ::write(fd, bytes.data(), count);
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace qeltra
