// SPDX-License-Identifier: GPL-3.0-or-later
// The text of an errno value, from the C library.
#include "process/system_error.h"

#include <array>
#include <cstring>

namespace qeltra::process {

namespace {

// strerror_r comes in two forms: GNU's returns the text, which may lie outside the buffer, and
// POSIX's fills the buffer and returns 0.
[[maybe_unused]] std::string error_text_from(const char* text, const char* /*buffer*/) {
    return text;
}
[[maybe_unused]] std::string error_text_from(int result, const char* buffer) {
    return result == 0 ? buffer : "unknown error";
}

}  // namespace

// The C library's text without a virtual call or an allocation of its own, so that it is
// there even when the process has no descriptor left (a sanitizer's checks need one).
std::string system_error_text(int error) {
    std::array<char, 256> buffer{};
    return error_text_from(strerror_r(error, buffer.data(), buffer.size()), buffer.data());
}

}  // namespace qeltra::process
