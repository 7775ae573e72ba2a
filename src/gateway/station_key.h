// SPDX-License-Identifier: GPL-3.0-or-later
// The station a session serves, from the call sign the host hands over: the key that names its
// files in the working directory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qeltra::gateway {

// A call sign with SSID is at most 6 + 1 + 2 characters on AX.25; some hosts allow longer names
// (a 7-letter call, a telnet user name). Anything longer is no call sign.
inline constexpr std::size_t MAX_CALL_SIGN = 12;

// The call sign in the form that names the station's session files: upper case, surrounding
// blanks dropped, the SSID as its number ("-0" and "-00" are the same station as no SSID, "-05"
// is "-5"). Nothing when the text is empty, too long or holds anything but letters, digits and
// '-': such a name could point outside the working directory, or two different names would
// come out as one key. Nothing either for a device name of Windows (CON, PRN, AUX, NUL, COM0 to
// COM9, LPT0 to LPT9, in any case, with or without an SSID), on every system.
std::optional<std::string> station_key(std::string_view call_sign);

}  // namespace qeltra::gateway
