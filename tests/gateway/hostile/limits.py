# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: limits per peer and on the directory. A peer on the network that makes
station after station, takes every session slot, or hammers a full listener; a directory
filled to its most entries; each refusal told to the user in one line, with no reset though
the user had typed, and logged once per burst with a count.

Peers other than loopback live in a network namespace the case makes itself (unshare --net),
with addresses of its own on its loopback device: the listener on 10.9.0.1, peers on 10.9.0.2
and 10.9.0.3."""

import ctypes
import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time

from gateway_harness import (PROMPT, LineClient, connect, most_burst_lines, skip, start_listener,
                             stop)

PEER_BUSY = b"Sorry, too many sessions from your address at once; try again later.\r\n"
NEW_STATIONS = b"Sorry, too many new stations from your address; try again in an hour.\r\n"
FULL = b"Sorry, this service takes no new stations just now; try again later.\r\n"
CANNOT_START = b"Sorry, the service cannot start a session just now; try again later.\r\n"
BANNER = b"Qeltra: bearing"
SERVER, PEER_A, PEER_B = "10.9.0.1", "10.9.0.2", "10.9.0.3"
CLONE_NEWNET = 0x40000000
# What a node sends as soon as it connects: the call sign and the user's first lines.
TYPED = b"BR M\r\n" + b"BR C FN42\r\n" * 50


class Network:
    """A listener in a network namespace of its own, and connections to it from its peers."""

    def __init__(self, setup, work, extra=()):
        if shutil.which("unshare") is None or shutil.which("ip") is None or subprocess.run(
                ["unshare", "--net", "true"], capture_output=True).returncode != 0:
            skip("cannot make a network namespace (unshare --net, ip), so no peer other than "
                 "loopback can connect")
        addresses = " && ".join(f"ip addr add {a}/32 dev lo" for a in (SERVER, PEER_A, PEER_B))
        self.process = subprocess.Popen(
            ["unshare", "--net", "--", "sh", "-c", f"ip link set lo up && {addresses} && "
             'exec "$@"', "sh", setup.gateway, "--listen", f"{SERVER}:0", "--allow-remote",
             *setup.settings(work), *extra], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        line = self.process.stderr.readline().decode()
        if f"listening on {SERVER}:" not in line:
            self.process.kill()
            raise AssertionError(f"the listener said {line!r}")
        self.port = int(line.rsplit(":", 1)[1])

    def connect(self, source, count=1):
        """`count` sockets connected from `source`, made in the namespace: a thread enters it,
        and the sockets stay there whichever thread uses them."""
        made, errors = [], []

        def inside():
            try:
                libc = ctypes.CDLL(None, use_errno=True)
                fd = os.open(f"/proc/{self.process.pid}/ns/net", os.O_RDONLY)
                try:
                    if libc.setns(fd, CLONE_NEWNET) != 0:
                        raise OSError(ctypes.get_errno(), "setns")
                finally:
                    os.close(fd)
                for _ in range(count):
                    sock = socket.socket()
                    sock.settimeout(10)
                    sock.bind((source, 0))
                    sock.connect((SERVER, self.port))
                    made.append(sock)
            except OSError as error:
                errors.append(error)

        thread = threading.Thread(target=inside)
        thread.start()
        thread.join()
        if errors:
            raise errors[0]
        return made

    def session(self, source, call, after=b""):
        """A client from `source` that has sent its call sign (and `after`), with what came up
        to the prompt or the end; "<reset>" when the connection was reset."""
        client = LineClient(self.connect(source)[0])
        client.sock.sendall(call + b"\r\n" + after)
        try:
            return client, client.read_until(PROMPT)
        except ConnectionResetError:
            return client, b"<reset>"

    def log(self):
        stop(self.process)
        return self.process.stderr.read().decode().splitlines()


def counted(lines, pattern):
    """The refusals a log tells of: one for each line of a single refusal, N for each line
    "... N things in T s: ..."."""
    total = 0
    for line in lines:
        many = re.search(pattern, line)
        if many:
            total += int(many.group(1)) if many.groups() and many.group(1) else 1
    return total


def read_all(sock):
    """What the gateway sends until it closes; "<reset>" when it resets instead."""
    try:
        return LineClient(sock).read_to_end()
    except ConnectionResetError:
        return b"<reset>"


def new_stations_per_peer(setup, failures):
    """A peer on the network makes at most --peer-stations new stations an hour: the next new
    call sign from it is told so in one line though it had typed (no reset), its stations
    already made are still served, and another peer still makes its own; a call sign that
    made no entries does not count. The refusals are logged once per burst."""
    work = setup.work_dir("new-stations")
    net = Network(setup, work, ["--peer-stations", "3"])
    try:
        client, banner = net.session(PEER_A, b"N9LOOK")  # a look-up only: no entries made
        client.ask(b"BR C FN42")
        client.sock.close()
        for n in range(3):
            client, banner = net.session(PEER_A, b"N%dNEW" % n)
            failures.check(banner.startswith(BANNER), f"new stations: station {n}: {banner!r}")
            client.ask(b"BR M")
            client.sock.sendall(b"B\r\n")
            read_all(client.sock)
            client.sock.close()
        wrong, began = [], time.monotonic()
        for attempt in range(20):
            client, got = net.session(PEER_A, b"N%dMORE" % attempt, TYPED)
            got += read_all(client.sock)
            client.sock.close()
            wrong += [got] if got != NEW_STATIONS else []
        failures.check(not wrong, f"new stations: {len(wrong)} of 20 refusals got {wrong[:1]!r}")
        client, banner = net.session(PEER_A, b"N0NEW")
        failures.check(banner.startswith(BANNER), f"new stations: a known station {banner!r}")
        client.sock.close()
        client, banner = net.session(PEER_B, b"N0OTHER")
        failures.check(banner.startswith(BANNER), f"new stations: another peer {banner!r}")
        client.sock.close()
    finally:
        log = net.log()
    lasted = time.monotonic() - began
    failures.equal(sorted(p.name for p in work.glob("*.ASK")),
                   ["N0NEW.ASK", "N1NEW.ASK", "N2NEW.ASK"], "new stations: entries made")
    refusals = [line for line in log if "new station" in line]
    failures.check(1 <= len(refusals) <= most_burst_lines(3, lasted),
                   f"new stations: the log in {lasted:.1f} s: {refusals}")
    failures.equal(counted(refusals, r"refused (?:(\d+) new stations in|the new station)"), 20,
                   "new stations: refusals the log tells of")
    failures.check(not any("N5MORE" in line for line in log),
                   "new stations: a refused station has lines of its own in the log")


def entries_in_the_directory(setup, failures):
    """A directory holding --max-entries entries takes no new station, in every mode, but
    serves those it has; the count comes from the daily look (made after the reply) and grows
    with each station made."""
    work = setup.work_dir("full")
    limit = ["--max-entries", "4"]

    def once(call, *words):
        return subprocess.run([setup.gateway, *setup.settings(work), *limit, "--once", "--call",
                               call, *words], capture_output=True, timeout=30)

    once("N0CALL", "C", "IO91")  # makes the lock folder
    for n in range(3):
        (work / f"OLD{n}.ASK").write_text("x")
    once("N0CALL", "C", "IO91")  # the day's look counts 3
    made = once("N1NEW", "M")
    failures.check(made.returncode == 0 and (work / "N1NEW.ASK").exists(),
                   f"full: the fourth entry {made.stdout!r}")
    refused = once("N2NEW", "M")
    failures.equal((refused.stdout, refused.returncode), (FULL.replace(b"\r", b""), 1),
                   "full: --once")
    failures.check(not (work / "N2NEW.ASK").exists(), "full: --once made an entry")
    fbb = subprocess.run([setup.gateway, *setup.settings(work), *limit, "--fbb", "N3NEW", "1",
                          "0", "0", "M"], capture_output=True, timeout=30)
    failures.equal(fbb.stdout, FULL.replace(b"\r", b""), "full: --fbb")
    served = once("N1NEW", "C", "IO91")
    failures.check(served.returncode == 0 and BANNER not in served.stdout and served.stdout,
                   f"full: a station with entries {served.stdout!r}")
    listener, port = start_listener(setup, work, limit)
    try:
        sock = connect(port)
        sock.sendall(b"N4NEW\r\n" + TYPED)
        failures.equal(read_all(sock), FULL, "full: a session")
        sock.close()
        client = LineClient(connect(port))
        client.sock.sendall(b"N1NEW\r\n")
        failures.check(client.read_until(PROMPT).startswith(BANNER), "full: a known station")
        client.sock.close()
    finally:
        stop(listener)
    log = [line for line in listener.stderr.read().decode().splitlines() if "refused" in line]
    failures.check(len(log) == 1 and "the directory holds the most entries it may" in log[0],
                   f"full: the listener's log {log}")


def sessions_per_peer(setup, failures):
    """One peer on the network has at most --peer-sessions sessions at once: the next is told
    so in one line though it had typed (no reset), another peer is still served, and the
    turned-away connections are logged once per burst, with their count."""
    work = setup.work_dir("peer-sessions")
    net = Network(setup, work, ["--peer-sessions", "2", "--timeout", "30"])
    holders = []
    try:
        for n in range(2):
            client, banner = net.session(PEER_A, b"H%dOLD" % n)
            failures.check(banner.startswith(BANNER), f"peer sessions: holder {n}: {banner!r}")
            holders.append(client)
        began = time.monotonic()
        socks = net.connect(PEER_A, 150)
        got = []
        for sock in socks:
            try:
                sock.sendall(b"N0CALL\r\n" + TYPED)
            except OSError:
                pass
        time.sleep(0.3)  # the gateway has closed (or reset) by now
        for sock in socks:
            got.append(read_all(sock))
            sock.close()
        wrong = [g for g in got if g != PEER_BUSY]
        failures.check(not wrong, f"peer sessions: {len(wrong)} of 150 got {wrong[:1]!r}")
        client, banner = net.session(PEER_B, b"N0OTHER")
        failures.check(banner.startswith(BANNER), f"peer sessions: another peer {banner!r}")
        client.sock.close()
    finally:
        for client in holders:
            client.sock.close()
        log = net.log()
    lasted = time.monotonic() - began
    refusals = [line for line in log if "refused" in line]
    failures.check(1 <= len(refusals) <= most_burst_lines(3, lasted),
                   f"peer sessions: the log in {lasted:.1f} s: {refusals}")
    failures.equal(counted(refusals, r"refused (?:(\d+) connections in|a connection)"), 150,
                   "peer sessions: refusals the log tells of")
    failures.check(all("2 sessions from one address" in line for line in refusals),
                   f"peer sessions: the reason {refusals}")


def trusted_node(setup, failures):
    """A node on another host, named in --trusted-nodes, brings all its users from its own
    address: neither per-address limit counts them as one peer, as loopback's are not, while
    another address keeps both limits; --check lists the node."""
    work = setup.work_dir("trusted-node")
    net = Network(setup, work, ["--peer-sessions", "1", "--peer-stations", "1", "--timeout", "30",
                                "--trusted-nodes", PEER_A])
    clients = []
    try:
        for n in range(3):
            client, banner = net.session(PEER_A, b"N%dNODE" % n, b"BR M\r\n")
            failures.check(banner.startswith(BANNER), f"trusted node: user {n}: {banner!r}")
            clients.append(client)
        client, banner = net.session(PEER_B, b"N0OTHER")
        failures.check(banner.startswith(BANNER), f"trusted node: another peer {banner!r}")
        clients.append(client)
        _, banner = net.session(PEER_B, b"N1OTHER")
        failures.equal(banner, PEER_BUSY, "trusted node: another peer's second session")
    finally:
        for client in clients:
            client.sock.close()
        net.log()
    check = subprocess.run([setup.gateway, *setup.settings(work), "--trusted-nodes",
                            f"{PEER_A}, 2001:db8::/48", "--check"], capture_output=True,
                           timeout=30)
    failures.check(f"trusted nodes, without limits per address: {PEER_A}/32, 2001:db8::/48"
                   .encode() in check.stdout, f"trusted node: --check {check.stdout!r}")


def failed_starts(setup, failures):
    """When no session process can be had, each connection is told so in one line, with no
    reset though it had typed, and the failures are logged once per burst, not one a line."""
    if shutil.which("prlimit") is None:
        skip("prlimit is not installed")
    # Root's processes are not counted against the limit: as root, the listener serves as a
    # user whose processes are.
    user = ["--user", "nobody"] if os.geteuid() == 0 else []
    base = tempfile.mkdtemp(prefix="qeltra-gateway-nproc-")
    try:
        os.chmod(base, 0o755)
        work = setup.work_dir("nproc")
        shutil.copytree(work, f"{base}/work")
        work = f"{base}/work"
        if user:
            shutil.chown(work, "nobody")
        listener = subprocess.Popen(
            ["prlimit", "--nproc=1", setup.gateway, "--listen", "127.0.0.1:0",
             *setup.settings(work), *user], stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            line = listener.stderr.readline().decode()
            port = int(line.rsplit(":", 1)[1])
            got, began = [], time.monotonic()
            for _ in range(100):
                sock = connect(port)
                sock.sendall(b"N0CALL\r\n" + TYPED)
                got.append(sock)
            answers = [read_all(sock) for sock in got]
            for sock in got:
                sock.close()
        finally:
            stop(listener)
        lasted = time.monotonic() - began
        wrong = [a for a in answers if a != CANNOT_START]
        failures.check(not wrong, f"no process: {len(wrong)} of 100 got {wrong[:1]!r}")
        log = [l for l in listener.stderr.read().decode().splitlines() if "cannot start" in l]
        failures.check(1 <= len(log) <= most_burst_lines(3, lasted),
                       f"no process: the log in {lasted:.1f} s: {log}")
        failures.equal(counted(log, r"cannot start (?:(\d+) sessions in|a session)"), 100,
                       "no process: failures the log tells of")
    finally:
        shutil.rmtree(base, ignore_errors=True)


def limit_settings(setup, failures):
    """The limits are settings like the others, on the command line and in the configuration
    file; a value out of range is refused with its name, before anything is served."""
    work = setup.work_dir("limit-settings")
    config = setup.scratch / "limits.conf"
    for given, status in ((["--max-entries", "0", "--peer-stations", "0", "--peer-sessions",
                            "100"], 0),
                          (["--peer-sessions", "0"], 2), (["--peer-sessions=101"], 2),
                          (["--max-entries", "-1"], 2), (["--peer-stations", "x"], 2),
                          (["--run-limit", "300"], 0), (["--run-limit=0"], 2),
                          (["--run-limit", "301"], 2),
                          ("max-entries = 5\npeer-stations = 1\npeer-sessions = 1\n", 0),
                          ("peer-sessions = 0\n", 2), ("run-limit = 1\n", 0),
                          ("run-limit = 1.5\n", 2)):
        if isinstance(given, str):
            config.write_text(given)
            given = ["--config", str(config)]
        result = subprocess.run([setup.gateway, *setup.settings(work), *given, "--check"],
                                capture_output=True, timeout=30)
        failures.equal(result.returncode, status, f"settings {given}")
        if status == 2:
            failures.check(b"must be" in result.stderr, f"settings {given}: {result.stderr!r}")


def refusals_before_a_session(setup, failures):
    """What a peer can make the gateway refuse again and again before a session starts (a
    word that is no call sign, a second session of a call sign) is told to the peer each time
    and logged once per burst with a count, in the listener and in a run per request (--once);
    --stats counts every refused call sign."""
    work = setup.work_dir("refusals")
    listener, port = start_listener(setup, work)
    attempts = 30
    try:
        holder = LineClient(connect(port))
        holder.ask(b"G4ABC")
        socks, began = [], time.monotonic()
        for n in range(attempts):
            for line in (b"NOT A CALL %d\r\n" % n, b"g4abc\r\n"):
                socks.append(connect(port))
                socks[-1].sendall(line)
        got = []
        for sock in socks:
            got.append(read_all(sock))
            sock.close()
        failures.check(all(b"Sorry" in answer for answer in got),
                       f"refusals: told {[g for g in got if b'Sorry' not in g][:1]!r}")
        holder.sock.close()
        time.sleep(0.5)
    finally:
        stop(listener)
    lasted = time.monotonic() - began
    log = listener.stderr.read().decode()
    for what, pattern in (("call signs", r"refused (?:(\d+) sessions in 10 s: not a call sign"
                                         r"|the call sign )"),
                          ("second sessions", r"refused (?:(\d+) sessions in 10 s: a second "
                                              r"session|a second session)")):
        lines = [line for line in log.splitlines() if re.search(pattern, line)]
        failures.check(1 <= len(lines) <= most_burst_lines(4, lasted),
                       f"refusals: {what}: the log in {lasted:.1f} s: {lines}")
        failures.equal(counted(lines, pattern), attempts, f"refusals: {what} the log tells of")
    path = work.parent / "refusals.log"
    path.write_text(log)
    stats = subprocess.run([setup.gateway, "--stats", str(path)], capture_output=True,
                           timeout=10)
    refused = [line.split() for line in stats.stdout.decode().splitlines()
               if "(refused)" in line]
    failures.check(len(refused) == 1 and refused[0][-1] == str(attempts),
                   f"refusals: --stats {stats.stdout!r}")
    alone = setup.work_dir("refusals-once")
    once = [subprocess.run([setup.gateway, *setup.settings(alone), "--once", "--call",
                            "NOT/A/CALL", "BR", "C", "FN42"], capture_output=True, timeout=10)
            for _ in range(5)]
    lines = sum(run.stderr.decode().count("refused") for run in once)
    failures.check(all(run.returncode == 1 and b"not a call sign" in run.stdout for run in once)
                   and lines == 1, f"refusals: --once logged {lines} lines")


CASES = [
    ("new_stations_per_peer", new_stations_per_peer),
    ("entries_in_the_directory", entries_in_the_directory),
    ("sessions_per_peer", sessions_per_peer),
    ("trusted_node", trusted_node),
    ("failed_starts", failed_starts),
    ("limit_settings", limit_settings),
    ("refusals_before_a_session", refusals_before_a_session),
]
