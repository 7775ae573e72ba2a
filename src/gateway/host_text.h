// SPDX-License-Identifier: GPL-3.0-or-later
// Text for the host: qeltra's CR LF lines, and the gateway's own, in the host's line ends.
#pragma once

#include <string>
#include <string_view>

#include "gateway/host_profile.h"

namespace qeltra::gateway {

// Every CR LF of `text` becomes the host's line end, a last line without an end gets one, and
// for a host that expands variables each '$' is doubled so that it shows as itself. Every other
// byte is kept.
std::string host_text(std::string_view text, const HostProfile& host);

}  // namespace qeltra::gateway
