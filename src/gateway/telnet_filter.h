// SPDX-License-Identifier: GPL-3.0-or-later
// Takes telnet option negotiation (IAC sequences) out of the bytes a TCP client sends, so that
// none of it is ever read as text. Sequences may be split across reads. The client's "erase
// character" command comes out as a BS.
#pragma once

#include <string>
#include <string_view>

namespace qeltra::gateway {

class TelnetFilter {
  public:
    // Appends the data bytes of `input` to `text`.
    void filter(std::string_view input, std::string& text);

  private:
    enum class State {
        Data,
        Command,           // after IAC
        Option,            // after IAC WILL, WONT, DO or DONT: one option byte follows
        Subnegotiation,    // after IAC SB: everything up to IAC SE
        SubnegotiationIac  // IAC inside a subnegotiation
    };
    State state_ = State::Data;
};

// `text` with every 255 byte doubled, as a telnet client needs to read it as data.
std::string telnet_escaped(std::string_view text);

}  // namespace qeltra::gateway
