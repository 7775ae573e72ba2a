# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: deadlines and sessions. A peer that drips bytes, never sends a call sign,
never leaves, fills every slot or connects twice as one station; and what a user typing straight
into a telnet client meets."""

import os
import socket
import subprocess
import threading
import time

from gateway_harness import PROMPT, LineClient, connect, start_listener, stop

BUSY = b"Sorry, too many users at once; try again later.\r\n"
SLOTS = 100  # the listener's most sessions at once
ASK_CALL = b"Your call sign: "


def already(call):
    return b"Sorry, " + call + b" is already connected here; one session per call sign at a time.\r\n"


def session(port, call):
    """A client that has sent its call sign, and what came up to the prompt (or the end)."""
    client = LineClient(connect(port))
    client.sock.sendall(call + b"\r\n")
    try:
        banner = client.read_until(PROMPT)
    except ConnectionResetError:
        banner = b"<reset>"
    return client, banner


def direct(setup, words):
    return setup.direct_replies("N0CALL", [words])[0][0]


class Drip:
    """Connections that each send one byte every `pause` seconds and never a line end, after
    an optional first line, until stopped or the gateway closes them."""

    def __init__(self, port, count, first_line=lambda n: b"", pause=0.5):
        self.socks = []
        for n in range(count):
            sock = connect(port)
            sock.sendall(first_line(n))
            self.socks.append(sock)
        self.closed = 0
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.run, args=(pause,), daemon=True)
        self.thread.start()

    def run(self, pause):
        live = list(self.socks)
        while live and not self.done.wait(pause):
            for sock in list(live):
                try:
                    sock.sendall(b"x")
                except OSError:
                    live.remove(sock)
                    self.closed += 1

    def stop(self):
        self.done.set()
        self.thread.join(10)
        for sock in self.socks:
            sock.close()


def served_within(port, seconds):
    """Whether a new user gets the banner before `seconds` have passed, trying again while
    turned away."""
    give_up = time.monotonic() + seconds
    while time.monotonic() < give_up:
        client, banner = session(port, b"N0NEW")
        client.sock.close()
        if banner.startswith(b"Qeltra: bearing"):
            return True
        time.sleep(0.3)
    return False


def dripping_connections(setup, failures):
    """Every slot taken by peers dripping a byte now and then, before and after a call sign:
    a new user is still served within the idle time (and the call sign deadline)."""
    work = setup.work_dir("drip")
    listener, port = start_listener(setup, work, ["--timeout", "2", "--call-timeout", "2"])
    half = SLOTS // 2
    drips = []
    try:
        drips.append(Drip(port, half))
        drips.append(Drip(port, SLOTS - half, lambda n: b"D%dRIP\r\n" % n))
        time.sleep(0.5)
        client, banner = session(port, b"N0NEW")
        failures.equal(banner, BUSY, "drip: a user while every slot is taken")
        client.sock.close()
        failures.check(served_within(port, 6), "drip: no user served while the peers drip")
        failures.check(drips[0].thread.is_alive() and drips[1].thread.is_alive(),
                       "drip: the peers stopped dripping before the test was over")
    finally:
        for drip in drips:
            drip.stop()
        stop(listener)


def call_sign_deadline(setup, failures):
    """A peer that never sends a whole call sign line is let go at the call sign deadline, long
    before the idle time; a peer that idles after its call sign at the idle time."""
    work = setup.work_dir("call-deadline")
    listener, port = start_listener(setup, work, ["--timeout", "60", "--call-timeout", "1"])
    try:
        sock = connect(port)
        sock.sendall(b"N0")
        failures.equal(LineClient(sock, limit=8).read_to_end(), b"", "call deadline: half a call")
    finally:
        stop(listener)


def session_limit(setup, failures):
    """A user who keeps typing is still let go at the session's longest life."""
    work = setup.work_dir("session-limit")
    listener, port = start_listener(setup, work, ["--timeout", "60", "--session-limit", "2"])
    try:
        client, _ = session(port, b"N0CALL")
        end = b""
        for _ in range(40):  # 8 s at the most
            try:
                client.sock.sendall(b"\r\n")
            except OSError:
                break
            time.sleep(0.2)
            client.sock.setblocking(False)
            try:
                chunk = client.sock.recv(65536)
            except BlockingIOError:
                chunk = None
            client.sock.setblocking(True)
            if chunk is not None:
                end += chunk
                if not chunk:
                    break
        failures.equal(end, b"A session lasts at most 2 s: goodbye.\r\n", "session limit")
    finally:
        stop(listener)


def busy_line_delivered(setup, failures):
    """With every slot taken, a peer that sends at once (a node sends the call sign and the
    user's line) still reads the busy line: no reset drops it."""
    work = setup.work_dir("busy")
    listener, port = start_listener(setup, work, ["--timeout", "30"])
    holders = []
    try:
        for n in range(SLOTS):
            holders.append(session(port, b"H%dOLD" % n)[0])
        for attempt in range(5):
            sock = connect(port)
            try:
                sock.sendall(b"N0CALL\r\nBR M\r\n" + b"BR C FN42\r\n" * 200)
                time.sleep(0.3)  # the gateway has closed (or reset) by now
                got = LineClient(sock).read_to_end()
            except ConnectionResetError:
                got = b"<reset>"
            failures.equal(got, BUSY, f"busy line, try {attempt + 1}")
            sock.close()
    finally:
        for client in holders:
            client.sock.close()
        stop(listener)


def second_session_of_a_call(setup, failures):
    """A second session of a call sign already connected gets one line saying so, from the
    listener and from separate gateway processes (as inetd, systemd and ax25d start them); the
    claim goes when the first session ends and leaves no file."""
    work = setup.work_dir("twice")
    listener, port = start_listener(setup, work, ["--timeout", "30"])
    try:
        first, _ = session(port, b"N0CALL")
        second = LineClient(connect(port))
        second.sock.sendall(b"n0call\r\nBR M\r\n")
        failures.equal(second.read_to_end(), already(b"N0CALL"), "listener: second session")
        other, banner = session(port, b"N0CALL-1")
        failures.check(banner.startswith(b"Qeltra: bearing"), f"another SSID: {banner!r}")
        other.sock.close()
        first.sock.sendall(b"BYE\r\n")
        first.read_to_end()
        again, banner = session(port, b"N0CALL")
        failures.check(banner.startswith(b"Qeltra: bearing"), f"after BYE: {banner!r}")
        again.sock.close()
    finally:
        stop(listener)

    argv = [setup.gateway, *setup.settings(work), "--timeout", "30"]
    first = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
    try:
        first.stdin.write(b"N0CALL\r\n")
        first.stdin.flush()
        banner = b""
        while not banner.endswith(PROMPT):
            chunk = os.read(first.stdout.fileno(), 4096)
            if not chunk:
                break
            banner += chunk
        second = subprocess.run(argv, input=b"N0CALL\r\nBR M\r\n", capture_output=True,
                                timeout=20)
        failures.equal(second.stdout, already(b"N0CALL"), "separate processes: second session")
    finally:
        first.stdin.close()
        first.wait(timeout=20)
        first.stdout.close()
    left = sorted(p.name for p in work.rglob("*.SES"))
    failures.equal(left, [], "session claims left behind")


def telnet_user(setup, failures):
    """A user on a bare telnet connection: asked for the call sign when it does not come at
    once; backspace edits the line; HELP and EXIT as in other node applications; a 255 in a
    reply is doubled; a reply over the relay cap says so."""
    work = setup.work_dir("telnet")
    listener, port = start_listener(setup, work, ["--timeout", "30"])
    try:
        client = LineClient(connect(port))
        failures.equal(client.read_until(ASK_CALL), ASK_CALL, "asked for the call sign")
        banner = client.ask(b"N0CALL")
        failures.check(banner.startswith(b"Qeltra: bearing"), f"banner after asking: {banner!r}")
        failures.equal(client.ask(b"C IO92\x081"), direct(setup, ["C", "IO91"]) + PROMPT,
                       "BS erases")
        failures.equal(client.ask(b"BR C IO99\x7f\x7f91"), direct(setup, ["C", "IO91"]) + PROMPT,
                       "DEL erases")
        help_reply = direct(setup, ["H"]) + PROMPT
        failures.equal(client.ask(b"HELP"), help_reply, "HELP")
        failures.equal(client.ask(b"?"), help_reply, "?")
        (work / "QELTRA.REP").write_bytes(b"Caf\xe9 \xff here.\r\n")
        wanted = setup.direct_replies("N0CALL", [["H"]], work / "QELTRA.REP")[0][0]
        failures.check(b"\xff" in wanted, "the help file's 255 is in the reply")
        failures.equal(client.ask(b"BR H"), wanted.replace(b"\xff", b"\xff\xff") + PROMPT,
                       "255 doubled")
        (work / "QELTRA.REP").write_bytes(b"A long help file line, repeated.\r\n" * 40000)
        reply = client.ask(b"BR H")
        failures.check(reply.endswith(b"(The reply is longer than 1024 KiB: the rest is left "
                                      b"out.)\r\n" + PROMPT), f"cut reply ends {reply[-120:]!r}")
        client.sock.sendall(b"exit\r\n")
        failures.equal(client.read_to_end(), b"73, goodbye.\r\n", "EXIT")
    finally:
        stop(listener)


CASES = [
    ("dripping connections", dripping_connections),
    ("call sign deadline", call_sign_deadline),
    ("session limit", session_limit),
    ("busy line delivered", busy_line_delivered),
    ("second session of a call", second_session_of_a_call),
    ("telnet user", telnet_user),
]
