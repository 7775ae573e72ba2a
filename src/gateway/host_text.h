// SPDX-License-Identifier: GPL-3.0-or-later
// How each kind of host wants the gateway's output: its line end, how much it takes in one
// write, whether telnet negotiation may arrive mixed into the input, and whether the host
// expands '$' in what a program prints; and text converted to that form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qeltra::gateway {

struct HostProfile {
    std::string_view line_end;
    // The most bytes one write may carry, made of whole lines where they fit; 0: no limit.
    std::size_t packet_size = 0;
    bool strip_telnet = false;
    bool escape_dollar = false;
};

// A node or client on a TCP connection: CR LF, telnet options possible.
inline constexpr HostProfile TCP_HOST{"\r\n", 0, true, false};
// An AX.25 connection: a lone CR both ways, one packet (256 bytes by default) per write.
inline constexpr std::size_t AX25_PACKET_SIZE = 256;
inline constexpr HostProfile AX25_HOST{"\r", AX25_PACKET_SIZE, false, false};
// A node that runs the program once and converts line ends itself.
inline constexpr HostProfile ONCE_HOST{"\n", 0, false, false};
// A BBS that turns LF into CR and expands '$' variables in the output.
inline constexpr HostProfile FBB_HOST{"\n", 0, false, true};

// Text for the host: qeltra's CR LF lines, and the gateway's own, in the host's line ends.
// Every CR LF of `text` becomes the host's line end, a last line without an end gets one, and
// for a host that expands variables each '$' is doubled so that it shows as itself. Every other
// byte is kept.
std::string host_text(std::string_view text, const HostProfile& host);

}  // namespace qeltra::gateway
