# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: deadlines and sessions. A peer that drips bytes, never sends a call sign,
never leaves, never reads, fills every slot or connects twice as one station; a session, a
single run and the listener told to stop by a signal; and what a user typing straight into a
telnet client meets."""

import os
import pty
import select
import signal
import socket
import subprocess
import threading
import time

from gateway_harness import GIVE_UP, PROMPT, LineClient, connect, start_listener, stop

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


def served(port):
    """Whether a new user gets the banner, trying again while turned away; False when none has
    after GIVE_UP seconds."""
    give_up = time.monotonic() + GIVE_UP
    while time.monotonic() < give_up:
        client, banner = session(port, b"N0NEW")
        client.sock.close()
        if banner.startswith(b"Qeltra: bearing"):
            return True
        time.sleep(0.3)
    return False


def dripping_connections(setup, failures):
    """Peers that drip a byte now and then and never end their call sign line take no session
    slot and keep nobody out: however many, a new user is served before their call sign
    deadline (300 s, far beyond the wait for the user). Every slot taken by sessions that drip after their call sign turns a new user away, until
    the idle time lets them go."""
    work = setup.work_dir("drip")
    listener, port = start_listener(setup, work, ["--timeout", "300", "--call-timeout", "300"])
    drips = []
    try:
        drips.append(Drip(port, 3 * SLOTS))
        time.sleep(0.5)
        failures.check(served(port), "drip: a user kept out by peers that never gave a call sign")
        failures.check(drips[0].thread.is_alive() and drips[0].closed < SLOTS,
                       f"drip: {drips[0].closed} peers let go before their call sign deadline")
    finally:
        for drip in drips:
            drip.stop()
        stop(listener)
    listener, port = start_listener(setup, work, ["--timeout", "2", "--call-timeout", "2"])
    drips = []
    try:
        drips.append(Drip(port, SLOTS, lambda n: b"D%dRIP\r\n" % n))
        time.sleep(0.5)
        client, banner = session(port, b"N0NEW")
        failures.equal(banner, BUSY, "drip: a user while every slot is taken")
        client.sock.close()
        failures.check(served(port), "drip: no user served while the sessions drip")
    finally:
        for drip in drips:
            drip.stop()
        stop(listener)


def call_sign_deadline(setup, failures):
    """A peer that never sends a whole call sign line is let go at the call sign deadline (1 s)
    and not before, without a word: not at the idle time (300 s, far beyond the wait for it)."""
    work = setup.work_dir("call-deadline")
    listener, port = start_listener(setup, work, ["--timeout", "300", "--call-timeout", "1"])
    try:
        start = time.monotonic()
        sock = connect(port)
        sock.sendall(b"N0")
        try:
            said = LineClient(sock, limit=GIVE_UP).read_to_end()
        except socket.timeout:
            said = b"<still connected>"
        took = time.monotonic() - start
        failures.equal(said, b"", "call deadline: half a call")
        failures.check(took >= 1.0, f"call deadline: let go after {took:.2f} s, before 1 s")
    finally:
        stop(listener)


def session_limit(setup, failures):
    """A user who keeps typing is still let go at the session's longest life."""
    work = setup.work_dir("session-limit")
    listener, port = start_listener(setup, work, ["--timeout", "60", "--session-limit", "2"])
    try:
        client, _ = session(port, b"N0CALL")
        end, give_up = b"", time.monotonic() + GIVE_UP
        while time.monotonic() < give_up:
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


# A help file whose reply (cut at 1 MiB) is far more than any socket, pipe or terminal holds.
LONG_HELP = b"A long help file line, repeated.\r\n" * 60000
APOLOGY = b"Sorry, Qeltra cannot answer just now; the sysop has been told.\r\n"
STOPPING = b"The service is stopping: goodbye.\r\n"
# A qeltra that hangs with a child of its own, and says which processes they are.
# A qeltra whose request runs hang; its check of the settings, which the gateway makes at
# its start, answers at once.
HUNG_RUN = ('#!/bin/sh\n[ "$1" = --check-settings ] && exit 0\n'
            '/bin/sleep 60 &\necho $$ $! > RUN.PID\nwait\n')


def exit_status_within(process, seconds=GIVE_UP):
    """The process's exit status, or None when it is still there after `seconds` (then it is
    killed)."""
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def locks_left(work):
    return sorted(p.name for p in work.rglob("*") if p.suffix in (".LCK", ".SES"))


def hung_work(setup, name):
    """A working directory and a qeltra whose runs hang, for a signal to come during one."""
    work = setup.work_dir(name)
    program = work.parent / f"{name}-hung-qeltra"
    program.write_text(HUNG_RUN)
    program.chmod(0o755)
    return work, ["--dir", str(work), "--program", str(program), *setup.as_root()]


def hung_run_pids(work):
    """The hung run's processes once it has started (none after GIVE_UP s: an empty list)."""
    give_up = time.monotonic() + GIVE_UP
    while time.monotonic() < give_up:
        try:
            words = (work / "RUN.PID").read_text().split()
            if len(words) == 2:
                return [int(word) for word in words]
        except FileNotFoundError:
            pass
        time.sleep(0.05)
    return []


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def run_ended(pids, failures, what):
    """Every process of the run gone once the gateway has ended (waited for up to GIVE_UP s,
    while the run would go on for 60 s); what is left is ended here, so that no row leaves a
    process behind."""
    give_up = time.monotonic() + GIVE_UP
    while any(alive(pid) for pid in pids) and time.monotonic() < give_up:
        time.sleep(0.05)
    left = [pid for pid in pids if alive(pid)]
    failures.equal(left, [], f"{what}: the run's processes outlived the gateway")
    if pids and left:
        try:
            os.killpg(pids[0], signal.SIGKILL)
        except OSError:
            pass


def handed_connection(kind):
    """What a host hands a session as standard input and output, and the end the test keeps:
    (the gateway's input, its output, the test's end, the gateway's ends to close once it has
    them, the test's ends to close at the end)."""
    if kind in ("socket", "non-blocking socket", "ax25"):
        ours, theirs = socket.socketpair(
            socket.AF_UNIX, socket.SOCK_SEQPACKET if kind == "ax25" else socket.SOCK_STREAM)
        if kind == "non-blocking socket":
            theirs.setblocking(False)
        return theirs.fileno(), theirs.fileno(), ours.fileno(), [theirs], [ours]
    if kind == "pipe":
        input_read, input_write = os.pipe()
        output_read, output_write = os.pipe()
        return input_read, output_write, input_write, [input_read, output_write], [input_write,
                                                                                   output_read]
    master, slave = pty.openpty()
    return slave, slave, master, [slave], [master]


def close_all(ends):
    for end in ends:
        end.close() if isinstance(end, socket.socket) else os.close(end)
    ends.clear()


def peer_that_never_reads(setup, failures):
    """A peer that asks for the long help file and never reads: the write gives up after the
    idle time whatever the connection is (a socket, one already non-blocking, a pipe, a
    terminal, an AX.25 socket, a connection to the listener), the session ends and logs its
    end, no claim is left, and the connection's blocking mode is as the host left it."""
    work = setup.work_dir("never-reads", help_file=False)
    (work / "QELTRA.REP").write_bytes(LONG_HELP)
    limits = ["--timeout", "2", "--session-limit", "4"]
    for kind in ("socket", "non-blocking socket", "pipe", "terminal", "ax25"):
        gateway_in, gateway_out, ours, theirs, our_ends = handed_connection(kind)
        mode = ["--ax25", "N0CALL"] if kind == "ax25" else []
        blocking = os.get_blocking(gateway_out)
        try:
            gateway = subprocess.Popen([setup.gateway, *setup.settings(work), *limits, *mode],
                                       stdin=gateway_in, stdout=gateway_out,
                                       stderr=subprocess.PIPE)
            os.write(ours, b"BR H\r" if kind == "ax25" else b"N0CALL\r\nBR H\r\n")
            status = exit_status_within(gateway)
            failures.check(status is not None, f"never reads, {kind}: the session held on")
            failures.check(b"session ended" in gateway.stderr.read(),
                           f"never reads, {kind}: no end in the log")
            gateway.stderr.close()
            failures.equal(os.get_blocking(gateway_out), blocking,
                           f"never reads, {kind}: blocking mode left changed")
        finally:
            close_all(theirs)
            close_all(our_ends)
    failures.equal(locks_left(work), [], "never reads: claims left behind")

    listener, port = start_listener(setup, work, limits)
    try:
        sock = socket.socket()
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        sock.connect(("127.0.0.1", port))
        # More replies than the most a loopback connection holds on both sides together.
        sock.sendall(b"N0CALL\r\n" + b"BR H\r\n" * 6)
        log, give_up = b"", time.monotonic() + GIVE_UP
        while b"session ended" not in log and time.monotonic() < give_up:
            if select.select([listener.stderr], [], [], 0.5)[0]:
                log += os.read(listener.stderr.fileno(), 4096)
        failures.check(b"session ended" in log, f"never reads, listener: the session held on")
        sock.close()
    finally:
        stop(listener)


def host_that_never_reads(setup, failures):
    """URONode's and FBB's one run per line, the reply going to a pipe nobody reads: the
    gateway gives up after the idle time, and leaves the pipe's blocking mode as it was."""
    work = setup.work_dir("host-never-reads", help_file=False)
    (work / "QELTRA.REP").write_bytes(LONG_HELP)
    for mode in (["--once", "--call", "N0CALL", "H"], ["--fbb", "N0CALL-0", "1", "0", "0", "BR",
                                                      "H"]):
        output_read, output_write = os.pipe()
        try:
            gateway = subprocess.Popen([setup.gateway, *setup.settings(work), "--timeout", "2",
                                        *mode], stdin=subprocess.DEVNULL, stdout=output_write,
                                       stderr=subprocess.DEVNULL)
            failures.check(exit_status_within(gateway) is not None,
                           f"never reads, {mode[0]}: the gateway held on")
            failures.check(os.get_blocking(output_write),
                           f"never reads, {mode[0]}: the pipe left non-blocking")
        finally:
            os.close(output_read)
            os.close(output_write)
    failures.equal(locks_left(work), [], "host never reads: locks left behind")


def reply_never_read(setup, failures):
    """A reply the peer never reads is not logged as delivered, though it fits in the system's
    buffers on the gateway's side: the request is "not sent", never "ok"."""
    work = setup.work_dir("never-read", help_file=False)
    (work / "QELTRA.REP").write_bytes(b"A help file line the peer never reads.\r\n" * 5000)
    listener, port = start_listener(setup, work, ["--timeout", "2", "--session-limit", "4"])
    try:
        sock = socket.socket()
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        sock.connect(("127.0.0.1", port))
        sock.sendall(b"N0CALL\r\nBR H\r\n")
        log, give_up = b"", time.monotonic() + GIVE_UP
        while b"session ended" not in log and time.monotonic() < give_up:
            if select.select([listener.stderr], [], [], 0.5)[0]:
                log += os.read(listener.stderr.fileno(), 4096)
        sock.close()
    finally:
        stop(listener)
    failures.check(b'request "H": not sent in' in log and b'": ok in' not in log,
                   f"never read: the log {log!r}")


def stop_signal_to_a_session(setup, failures):
    """SIGTERM, SIGINT or SIGHUP to a session a host started (inetd's socket, ax25d's), idle or
    during a run that hangs: the run ends with it, the user is told, the log has the session's
    end, and no lock or claim is left."""
    for name, kind, during_run in ((signal.SIGTERM, "socket", True),
                                   (signal.SIGHUP, "socket", True),
                                   (signal.SIGINT, "socket", False),
                                   (signal.SIGTERM, "ax25", False)):
        what = f"{name.name} to a {kind} session{' during a run' if during_run else ''}"
        work, settings = hung_work(setup, f"stop-{name.name}-{kind}")
        gateway_in, gateway_out, ours, theirs, our_ends = handed_connection(kind)
        end = b"\r" if kind == "ax25" else b"\r\n"
        mode = ["--ax25", "N0CALL"] if kind == "ax25" else []
        pids = []
        try:
            gateway = subprocess.Popen([setup.gateway, *settings, *mode], stdin=gateway_in,
                                       stdout=gateway_out, stderr=subprocess.PIPE)
            close_all(theirs)  # the connection ends when the gateway does
            client = LineClient(socket.socket(fileno=os.dup(ours)))
            if kind != "ax25":
                client.sock.sendall(b"N0CALL" + end)
            client.read_until(PROMPT)
            if during_run:
                client.sock.sendall(b"BR M" + end)
                pids = hung_run_pids(work)
                failures.check(pids, f"{what}: the run did not start")
            gateway.send_signal(name)
            said = client.read_to_end()
            client.sock.close()
            wanted = (APOLOGY if during_run else b"") + STOPPING
            failures.equal(said, wanted.replace(b"\r\n", end), f"{what}: what the user read")
            failures.equal(exit_status_within(gateway), 0, f"{what}: exit status")
            log = gateway.stderr.read().decode()
            gateway.stderr.close()
            failures.check("N0CALL: session ended after" in log, f"{what}: log {log!r}")
            run_ended(pids, failures, what)
            failures.equal(locks_left(work), [], f"{what}: locks left behind")
        finally:
            close_all(theirs)
            close_all(our_ends)


def stop_signal_to_a_single_run(setup, failures):
    """SIGTERM or SIGHUP to the gateway URONode or FBB runs for one line, during a run that
    hangs: the run ends with it, the host gets the apology (FBB its prompt too, as after any
    line), and no lock is left."""
    for name, mode, after in ((signal.SIGTERM, ["--once", "--call", "N0CALL", "M"], b""),
                              (signal.SIGHUP, ["--fbb", "N0CALL-0", "1", "0", "0", "BR", "M"],
                               PROMPT)):
        what = f"{name.name} to {mode[0]}"
        work, settings = hung_work(setup, f"stop-{mode[0][2:]}")
        gateway = subprocess.Popen([setup.gateway, *settings, *mode], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        pids = hung_run_pids(work)
        failures.check(pids, f"{what}: the run did not start")
        gateway.send_signal(name)
        try:
            said, log = gateway.communicate(timeout=GIVE_UP)
        except subprocess.TimeoutExpired:
            gateway.kill()
            said, log = gateway.communicate()
            failures.check(False, f"{what}: the gateway held on")
        failures.equal(said, APOLOGY.replace(b"\r\n", b"\n") + after,
                       f"{what}: what the host read")
        failures.check(b"N0CALL: qeltra was ended" in log, f"{what}: log {log!r}")
        run_ended(pids, failures, what)
        failures.equal(locks_left(work), [], f"{what}: locks left behind")


def stop_signal_to_the_listener(setup, failures):
    """SIGTERM to the listener, and SIGINT to it and its sessions at once (Ctrl+C in a
    terminal): it stops accepting, its sessions (one idle, one in a run that hangs) say goodbye
    and end with their runs, the log has their ends and the listener's, it exits 0 and leaves
    no lock or claim."""
    for name, whole_group in ((signal.SIGTERM, False), (signal.SIGINT, True)):
        what = f"{name.name} to the listener{' and its sessions' if whole_group else ''}"
        work, settings = hung_work(setup, f"stop-listener-{name.name}")
        listener = subprocess.Popen([setup.gateway, "--listen", "127.0.0.1:0", *settings],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    start_new_session=True)
        pids = []
        try:
            port = int(listener.stderr.readline().decode().rsplit(":", 1)[1])
            idle, _ = session(port, b"N0IDLE")
            busy, _ = session(port, b"N0BUSY")
            busy.sock.sendall(b"BR M\r\n")
            pids = hung_run_pids(work)
            failures.check(pids, f"{what}: the run did not start")
            if whole_group:
                os.killpg(listener.pid, name)
            else:
                listener.send_signal(name)
            failures.equal(idle.read_to_end(), STOPPING, f"{what}: the idle user read")
            failures.equal(busy.read_to_end(), APOLOGY + STOPPING, f"{what}: the busy user read")
            failures.equal(exit_status_within(listener), 0, f"{what}: exit status")
            log = listener.stderr.read().decode()
            for line in ("N0IDLE: session ended after 0 requests", "N0BUSY: session ended after 1",
                         "qeltra-gateway: stopped"):
                failures.check(line in log, f"{what}: no {line!r} in the log {log!r}")
            try:
                socket.create_connection(("127.0.0.1", port), timeout=5).close()
                failures.check(False, f"{what}: still accepting")
            except OSError:
                pass
            run_ended(pids, failures, what)
            failures.equal(locks_left(work), [], f"{what}: locks left behind")
        finally:
            if listener.poll() is None:
                os.killpg(listener.pid, signal.SIGKILL)
                listener.wait()
            listener.stderr.close()


CASES = [
    ("dripping connections", dripping_connections),
    ("call sign deadline", call_sign_deadline),
    ("session limit", session_limit),
    ("busy line delivered", busy_line_delivered),
    ("second session of a call", second_session_of_a_call),
    ("telnet user", telnet_user),
    ("peer that never reads", peer_that_never_reads),
    ("host that never reads", host_that_never_reads),
    ("reply never read", reply_never_read),
    ("stop signal to a session", stop_signal_to_a_session),
    ("stop signal to a single run", stop_signal_to_a_single_run),
    ("stop signal to the listener", stop_signal_to_the_listener),
]
