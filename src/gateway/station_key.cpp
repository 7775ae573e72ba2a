// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/station_key.h"

#include <array>

#include "text/characters.h"
#include "text/letter_case.h"

namespace qeltra::gateway {

namespace {

// Whether Windows takes the upper-case name as a device rather than a file: CON, PRN, AUX,
// NUL, and COM or LPT with one digit (0 included, which newer Windows reserves as well). The
// superscript forms (COM\u00B9) hold bytes no call sign may hold, so they never get here.
bool is_device_name(std::string_view name) {
    constexpr std::array<std::string_view, 4> DEVICES = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view device : DEVICES) {
        if (name == device) {
            return true;
        }
    }
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) &&
           is_digit(name[3]);
}

// The SSID as a number names the station: "-05" is "-5", and "-0" or "-00" is no SSID at all.
void fold_ssid(std::string& key) {
    const std::size_t dash = key.rfind('-');
    if (dash == std::string::npos || key.size() - dash > 3) {
        return;
    }
    std::size_t digit = dash + 1;
    for (std::size_t i = digit; i < key.size(); ++i) {
        if (!is_digit(key[i])) {
            return;
        }
    }
    while (digit < key.size() && key[digit] == '0') {
        ++digit;
    }
    if (digit == key.size()) {
        key.resize(dash);
    } else {
        key.erase(dash + 1, digit - dash - 1);
    }
}

}  // namespace

std::optional<std::string> station_key(std::string_view call_sign) {
    while (!call_sign.empty() && is_blank(call_sign.front())) {
        call_sign.remove_prefix(1);
    }
    while (!call_sign.empty() && is_blank(call_sign.back())) {
        call_sign.remove_suffix(1);
    }
    if (call_sign.empty() || call_sign.size() > MAX_CALL_SIGN) {
        return std::nullopt;
    }
    std::string key;
    for (const char c : call_sign) {
        if (is_lower_letter(c) || is_upper_letter_or_digit(c) || c == '-') {
            key += upper_case_of(c);
        } else {
            return std::nullopt;
        }
    }
    // The name must start like a call sign: "-" alone or "-X" would read as an option elsewhere.
    if (key.front() == '-' || key.back() == '-') {
        return std::nullopt;
    }
    // The station files are named after the key; on Windows a device name opens the device
    // (COM1 the serial port, perhaps the TNC), with or without an SSID after it. The same
    // names are refused everywhere, so that a call sign works on one system if on all.
    if (is_device_name(std::string_view(key).substr(0, key.find('-')))) {
        return std::nullopt;
    }
    fold_ssid(key);
    return key;
}

}  // namespace qeltra::gateway
