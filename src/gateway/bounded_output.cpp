// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/bounded_output.h"

#include <algorithm>
#include <string_view>

namespace qeltra::gateway {

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so that 0.4 ms left waits 1 ms rather than 0; a moment already past gives 0, never a
// negative wait.
std::chrono::milliseconds time_until(Clock::time_point moment) {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(moment - Clock::now()),
                    std::chrono::milliseconds(0));
}

}  // namespace

BoundedOutput::BoundedOutput(StreamHandle output, std::chrono::milliseconds limit,
                             const StopFlag* stop)
    : output_(output), limit_(limit), stop_(stop) {}

BoundedOutput::int_type BoundedOutput::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        pending_ += traits_type::to_char_type(c);
    }
    return traits_type::not_eof(c);
}

std::streamsize BoundedOutput::xsputn(const char_type* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    return count;
}

int BoundedOutput::sync() {
    std::string_view rest = pending_;
    // Set once, at the first flush that has something to write, and never moved later: all further
    // flushes share what is left of it.
    if (!deadline_ && !rest.empty()) {
        deadline_ = Clock::now() + limit_;
    }
    while (!failed_ && !rest.empty()) {
        // Taking the earlier moment means a stop can shorten the time left but not extend it.
        if (!parting_ && stop_ != nullptr && *stop_ != 0) {
            parting_ = true;
            deadline_ = std::min(*deadline_, Clock::now() + PARTING_TIME);
        }
        // Once parting, the flag stays out of the wait: already set, it would cut every write
        // short.
        const std::size_t put =
            write_within(output_, rest, time_until(*deadline_), parting_ ? nullptr : stop_);
        rest.remove_prefix(put);
        // Nothing taken: the host is gone or out of time, unless the stop flag cut the wait.
        failed_ = put == 0 && (parting_ || stop_ == nullptr || *stop_ == 0);
    }
    // Dropped after a failure too; failed_ stays set, so later flushes return -1 without writing.
    pending_.clear();
    return failed_ ? -1 : 0;
}

}  // namespace qeltra::gateway
