// SPDX-License-Identifier: GPL-3.0-or-later
// The user's side of a session, through the host: how each kind of host wants text, the bytes
// it sends cut into lines (telnet negotiation taken out), and text out to it, every read and
// write bounded in time.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "gateway/system.h"

namespace qeltra::gateway {

// ---- Hosts ----------------------------------------------------------------------------------
// How one kind of host wants the gateway's output: its line end, how much it takes in one
// write, whether telnet negotiation may arrive mixed into the input, and whether the host
// expands '$' in what a program prints.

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

// ---- Lines in -------------------------------------------------------------------------------
// Cuts the bytes a host sends into lines. A line ends with CR, LF, CR LF or CR NUL (each counts
// once), so every host's and client's habit gives the same lines. A line longer than the limit
// is not kept: its bytes up to its end are dropped and it comes out as one overlong line. Where
// a user types straight into the connection (a telnet client with nothing between), BS and DEL
// erase the character before them.

struct Line {
    std::string text;
    bool overlong = false;  // text is empty then
};

class LineSplitter {
  public:
    explicit LineSplitter(std::size_t max_length, bool erase_backspaces = false)
        : max_length_(max_length), erase_backspaces_(erase_backspaces) {}

    void feed(std::string_view bytes);
    // Ends the input: a last line without an end still counts.
    void finish();

    bool has_line() const { return !lines_.empty(); }
    Line take_line();

  private:
    void end_line();

    std::size_t max_length_;
    bool erase_backspaces_;
    std::string current_;
    bool overlong_ = false;
    bool after_cr_ = false;
    std::deque<Line> lines_;
};

// Takes telnet option negotiation (IAC sequences) out of the bytes a TCP client sends, so that
// none of it is ever read as text. Sequences may be split across reads. The client's "erase
// character" command comes out as a BS.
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

// ---- The connection -------------------------------------------------------------------------

enum class ReadStatus {
    Line,      // a line, in the argument
    Overlong,  // a line over the limit, dropped
    Idle,      // no whole line came within the wait
    Expired,   // the session reached its longest life
    End,       // the host closed the connection, or it failed
    Stopped,   // a stop signal came (system.h)
};

// How long a session may wait for the user, and how long it may last. A peer cannot stretch
// any of them: a wait is for a whole line, not for a byte.
struct SessionLimits {
    std::chrono::seconds idle_time;  // for each line, counted from the one before
    std::chrono::seconds call_time;  // for the call sign line, counted from the start
    std::chrono::seconds life;       // for the whole session
};

// Every write waits at most the idle time for the peer to take a part of it, whatever the
// descriptor is: a peer that reads nothing cannot hold the session.
class Connection {
  public:
    // With `stop`, a read or write gives up as soon as the flag is set.
    Connection(StreamHandle input, StreamHandle output, const HostProfile& host,
               std::size_t max_line, const SessionLimits& limits, const StopFlag* stop = nullptr);

    // The next line, waiting at most the idle time (or `wait`) for the whole of it.
    ReadStatus read_line(std::string& line);
    ReadStatus read_line(std::string& line, std::chrono::milliseconds wait);
    // Writes `text` (already in the host's line ends) in packets of whole lines. False when the
    // host is gone, takes nothing for the idle time, the session is well past its life, or the
    // stop flag is set; the session should end then.
    bool send(std::string_view text);
    // Writes `text` as the session ends on a stop signal: everything it writes so gets
    // PARTING_TIME from the first of them, whatever the stop flag says. False when the host
    // did not take it all.
    bool send_parting(std::string_view text);
    // The stop flag is set.
    bool stopped() const { return stop_ != nullptr && *stop_ != 0; }
    const HostProfile& host() const { return host_; }
    const SessionLimits& limits() const { return limits_; }

  private:
    bool deliver(std::string_view text, bool parting);
    bool write_all(std::string_view bytes, bool parting);

    StreamHandle input_;
    StreamHandle output_;
    const HostProfile& host_;
    SessionLimits limits_;
    std::chrono::steady_clock::time_point end_of_life_;
    LineSplitter lines_;
    TelnetFilter telnet_;
    bool ended_ = false;
    bool expired_ = false;  // the session's life has been found over once: it stays over
    const StopFlag* stop_;
    std::optional<std::chrono::steady_clock::time_point> parting_until_;
};

// ---- A reply to a host that runs the gateway once per line ----------------------------------
// The reply of a gateway run for one line (URONode's --once, FBB's --fbb) as the host reads it
// from standard output: a stream buffer whose writes are bounded in time like a session's, so
// that a host that never reads cannot hold the gateway.

// Keeps what is put until a flush, then writes it. The host has `limit` from the first byte
// written for all of it, and PARTING_TIME at the most once `*stop` (when given) is set; what it
// has not taken then is dropped, as is everything after, and the flush fails.
class BoundedOutput : public std::streambuf {
  public:
    BoundedOutput(StreamHandle output, std::chrono::milliseconds limit,
                  const StopFlag* stop = nullptr);

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char_type* text, std::streamsize count) override;
    int sync() override;

  private:
    StreamHandle output_;
    std::chrono::milliseconds limit_;
    const StopFlag* stop_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool parting_ = false;
    bool failed_ = false;
    std::string pending_;
};

}  // namespace qeltra::gateway
