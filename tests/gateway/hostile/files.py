# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: runs and files. A flood of requests is paced and its failures counted,
a station lock another run keeps gives up at the run's time limit, no station file of the
gateway's own outlives its session, old entries expire, a failing accept backs off, the
host's numbers and words are read as given, the files a run writes stay bounded, and the
index of the country file is made outside any request."""

import fcntl
import os
import signal
import socket
import subprocess
import threading
import time

from gateway_harness import (GIVE_UP, PROMPT, LineClient, connect, log_until,
                             most_burst_lines, start_listener, stop)

APOLOGY = b"Sorry, Qeltra cannot answer just now; the sysop has been told."
SLOW_DOWN = b"Slow down: at most "
# A request qeltra ends with its overflow failure, as a flood of them would send.
FAILING = b"BR L 1E39 0 0 0\r\n"


# The size at which qeltra starts ERROR.LOG afresh, keeping the full one as ERROR.LOG.1.
LOG_BOUND = 1 << 20
OVERFLOW_ENTRY = b"*** Qeltra *** Execution error # 6\r\n\r\n\r\n" + b"-" * 66 + b"\r\n"


def once(setup, work, *words, call="N0CALL", extra=()):
    return subprocess.run([setup.gateway, *setup.settings(work), *extra, "--once", "--call", call,
                           *words], capture_output=True, timeout=30)


def files_left(work):
    """The files under `work`, but for the station record (the stamp of the last look for old
    entries) and its lock, which stay."""
    return sorted(str(p.relative_to(work)) for p in work.rglob("*")
                  if p.name not in ("ask-expiry.stamp", "stations.lck"))


def flood_is_paced(setup, failures):
    """200 failing requests in one write, at 1 run a second with a burst of 2: the fourth answer
    comes no sooner than 2 s after the flood (however fast the machine), the user is told once
    to slow down, and the log has two lines of trouble for the whole session beside the
    routine line of each run. (A failing run takes milliseconds: well under the half second
    in which the burst's two must be done for the third to wait its turn.)"""
    work = setup.work_dir("flood")
    listener, port = start_listener(setup, work, ["--rate", "1", "--burst", "2"])
    try:
        client = LineClient(connect(port))
        client.ask(b"N0CALL")
        start = time.monotonic()
        client.sock.sendall(FAILING * 200)
        got = b"".join(client.read_until(PROMPT) for _ in range(4))
        took = time.monotonic() - start
        client.sock.close()
        failures.check(took >= 2.0, f"flood: 4 runs answered {took:.2f} s after the flood, "
                                    f"sooner than 2 s at 1 a second after a burst of 2")
        failures.equal(got.count(APOLOGY), 4, "flood: runs answered")
        failures.equal(got.count(SLOW_DOWN), 1, "flood: lines telling the user to slow down")
        # The session logs its count when it finds the connection closed.
        log = log_until(listener, b"session ended")
    finally:
        stop(listener)
    log += listener.stderr.read()
    # The listener's own lines as it stops (a run it cut short among them) are routine too.
    routine = ("session started", ': request "', "session ended", "stopping", "stopped")
    log = [line for line in log.decode().splitlines()
           if not any(words in line for words in routine)]
    failures.check(len(log) == 2 and "Overflow" in log[0] and "more runs ended" in log[1],
                   f"flood: the log {log}")


def lock_gives_up_at_the_limit(setup, failures):
    """A run that finds its station's lock held gives up at the run's time limit (--run-limit,
    1 s here) and not before: the user gets the apology alone, and the log says what held the
    lock and for how long. A run that waited on for the lock is stopped by the row's own bound
    on the wait, and fails."""
    work = setup.work_dir("held")
    once(setup, work, "I")  # makes the lock folder
    lock = work / ".qeltra-locks" / "N0CALL.LCK"
    with open(lock, "w") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        start = time.monotonic()
        try:
            result = once(setup, work, "C", "IO91", extra=["--run-limit", "1"])
        except subprocess.TimeoutExpired:
            failures.check(False, "held lock: the run still waited for the lock after 30 s")
            return
        took = time.monotonic() - start
    failures.check(took >= 1.0, f"held lock: the run gave up after {took:.2f} s, before 1 s")
    failures.equal(result.stdout, APOLOGY + b"\n", "held lock: reply")
    failures.check(b"another run of N0CALL held its lock for 1 s" in result.stderr,
                   f"held lock: log {result.stderr!r}")


def one_station_many_runs(setup, failures):
    """Runs of one station from several sessions at once each get their own whole reply, though
    every holder removes the lock file when it lets go, and no lock is left."""
    work = setup.work_dir("crowd")
    wanted = once(setup, work, "C", "IO91").stdout
    results = []

    def runs():
        for _ in range(8):
            results.append(once(setup, work, "C", "IO91").stdout)

    threads = [threading.Thread(target=runs) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    failures.equal(sorted(set(results)), [wanted], "crowd: the replies")
    failures.equal(len(results), 32, "crowd: runs answered")
    failures.equal(files_left(work), [".qeltra-locks", "QELTRA.REP"], "crowd: files left")


def nothing_left_behind(setup, failures):
    """A whole session leaves only the user's entries, private to the gateway's user: no lock
    file, no reply file; the lock folder is the user's alone."""
    work = setup.work_dir("tidy")
    listener, port = start_listener(setup, work)
    try:
        client = LineClient(connect(port))
        client.ask(b"G4ABC")
        client.ask(b"BR M")
        client.ask(b"BR C IO91")
        client.sock.sendall(b"BYE\r\n")
        client.read_to_end()
    finally:
        stop(listener)
    failures.equal(files_left(work), [".qeltra-locks", "G4ABC.ASK", "QELTRA.REP"],
                   "tidy: files left")
    failures.equal(oct((work / ".qeltra-locks").stat().st_mode & 0o777), oct(0o700),
                   "tidy: lock folder mode")
    failures.equal(oct((work / "G4ABC.ASK").stat().st_mode & 0o777), oct(0o640),
                   "tidy: entries file mode (umask 027)")


def old_entries_expire(setup, failures):
    """KEY.ASK files unused for longer than --ask-expiry days go at the next run; fresh ones, a
    symbolic link and other files stay; the look is made at most once a day; 0 keeps them."""
    old = time.time() - 3 * 86400
    for expiry, gone in (("2", True), ("0", False)):
        work = setup.work_dir("expiry-" + expiry)
        once(setup, work, "I", extra=["--ask-expiry", expiry])  # makes the lock folder
        outside = setup.scratch / f"outside-{expiry}.ASK"
        outside.write_text("x")
        os.utime(outside, (old, old))
        (work / "LINK.ASK").symlink_to(outside)
        for name in ("OLD.ASK", "OLD.TXT", "NEW.ASK"):
            (work / name).write_text("x")
        for name in ("OLD.ASK", "OLD.TXT"):
            os.utime(work / name, (old, old))
        once(setup, work, "I", extra=["--ask-expiry", expiry])
        failures.equal((work / "OLD.ASK").exists(), not gone, f"expiry {expiry}: OLD.ASK kept")
        for name in ("NEW.ASK", "OLD.TXT", "LINK.ASK"):
            failures.check(os.path.lexists(work / name), f"expiry {expiry}: {name} removed")
        if gone:
            (work / "AGAIN.ASK").write_text("x")
            os.utime(work / "AGAIN.ASK", (old, old))
            once(setup, work, "I", extra=["--ask-expiry", expiry])
            failures.check((work / "AGAIN.ASK").exists(), "expiry: looked twice in a day")


def cpu_seconds(pid):
    """The CPU time the process has used so far, its own and the system's for it."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def failing_accept_backs_off(setup, failures):
    """With no descriptor left for a connection, the listener neither spins nor floods the log:
    it pauses between tries, using a small part of the time it waits, and logs the first
    failure at once and the rest as one count a window."""
    work = setup.work_dir("nofile")
    listener = subprocess.Popen(
        ["prlimit", "--nofile=4", setup.gateway, "--listen", "127.0.0.1:0",
         *setup.settings(work)], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, bufsize=0)
    try:
        port = int(listener.stderr.readline().decode().rsplit(":", 1)[1])
        began = time.monotonic()
        with socket.create_connection(("127.0.0.1", port), timeout=5):
            log = log_until(listener, b"Too many open files")
            before, since = cpu_seconds(listener.pid), time.monotonic()
            time.sleep(2)
            cpu, spent = cpu_seconds(listener.pid) - before, time.monotonic() - since
    finally:
        stop(listener)
    lasted = time.monotonic() - began
    log = [line for line in (log + listener.stderr.read()).decode().splitlines()
           if "stopping" not in line and "stopped" not in line]
    failures.check(cpu < spent / 4, f"nofile: the listener used {cpu:.2f} s of CPU in "
                                    f"{spent:.2f} s of failing accepts")
    failures.check(1 <= len(log) <= most_burst_lines(3, lasted) and
                   all("Too many open files" in l for l in log),
                   f"nofile: the log in {lasted:.1f} s: {log}")


def host_numbers_and_words(setup, failures):
    """An FBB level too large for a number is refused, not taken for 0 (which greets again);
    --once takes a line of the longest length, counting none of its own blanks."""
    work = setup.work_dir("numbers")
    fbb = subprocess.run([setup.gateway, *setup.settings(work), "--fbb", "N0CALL",
                          "99999999999999999999", "0", "0", "C", "IO91"], capture_output=True,
                         timeout=30)
    failures.check(b"Qeltra: bearing" not in fbb.stdout and APOLOGY in fbb.stdout,
                   f"fbb level: reply {fbb.stdout!r}")
    failures.equal(fbb.returncode, 0, "fbb level: back to the BBS")
    failures.check(b"refused the FBB level" in fbb.stderr, f"fbb level: log {fbb.stderr!r}")
    for length, taken in ((256, True), (257, False)):
        words = ["C", "IO91", "X" * (length - 7)]
        result = once(setup, work, *words)
        failures.equal(b"Line too long" not in result.stdout, taken,
                       f"--once: a line of {length} characters taken")


def error_log_is_bounded(setup, failures):
    """ERROR.LOG below its bound takes each entry as it is; one at the bound is kept whole as
    ERROR.LOG.1 and started afresh, once only when failing runs of several stations find it
    full at the same moment: every new entry is kept, none of the old ones is lost."""
    work = setup.work_dir("log-below")
    old = b"x" * (LOG_BOUND - 3) + b"\r\n"
    (work / "ERROR.LOG").write_bytes(old)
    result = once(setup, work, "L", "1E39", "0", "0", "0")
    failures.check(APOLOGY in result.stdout, f"log below: reply {result.stdout!r}")
    log = (work / "ERROR.LOG").read_bytes()
    failures.check(log == old + OVERFLOW_ENTRY,
                   f"log below: ERROR.LOG holds {len(log)} bytes, not the old log and the entry")
    failures.equal((work / "ERROR.LOG.1").exists(), False, "log below: ERROR.LOG.1 made")

    work = setup.work_dir("log-full")
    old = b"y" * (LOG_BOUND - 2) + b"\r\n"
    (work / "ERROR.LOG").write_bytes(old)
    results = []

    def fail_once(call):
        results.append(once(setup, work, "L", "1E39", "0", "0", "0", call=call))

    threads = [threading.Thread(target=fail_once, args=(f"N{n}CALL",)) for n in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    failures.equal(sum(APOLOGY in r.stdout for r in results), 8, "log full: apologies")
    kept = (work / "ERROR.LOG.1").read_bytes() if (work / "ERROR.LOG.1").exists() else b""
    fresh = (work / "ERROR.LOG").read_bytes()
    failures.check(kept.startswith(old),
                   f"log full: ERROR.LOG.1 ({len(kept)} bytes) does not start with the old log")
    new = kept[len(old):] + fresh
    failures.check(new == OVERFLOW_ENTRY * 8,
                   f"log full: {len(new)} bytes after the old log and in ERROR.LOG, "
                   f"{new.count(OVERFLOW_ENTRY)} entries, where 8 entries were wanted")


def endless_help_file(setup, failures):
    """A help file larger than a run may write to a file (64 MiB, a sparse file of zero bytes)
    makes a run write no more than that, in a single run and in a session: qeltra is stopped at
    that size long before its time limit, the user gets the apology and the log says why. (A
    link to a device such as /dev/zero is no help file to qeltra at all.)"""
    work = setup.work_dir("endless", help_file=False)
    with open(work / "QELTRA.REP", "wb") as help_file:
        help_file.truncate(64 << 20)
    stopped = f"signal {int(signal.SIGXFSZ)}".encode()
    result = once(setup, work, "H")
    failures.check(APOLOGY in result.stdout, f"endless: reply {result.stdout[-200:]!r}")
    failures.check(stopped in result.stderr, f"endless: log {result.stderr!r}")
    listener, port = start_listener(setup, work)
    try:
        client = LineClient(connect(port))
        client.ask(b"N0CALL")
        reply = client.ask(b"BR H")
        client.sock.sendall(b"BYE\r\n")
        client.read_to_end()
    finally:
        stop(listener)
    failures.check(APOLOGY in reply, f"endless session: reply {reply[-200:]!r}")
    log = listener.stderr.read()
    failures.check(stopped in log, f"endless session: log {log!r}")
    failures.equal(files_left(work), [".qeltra-locks", "QELTRA.REP"], "endless: files left")


COUNTRY_SETTINGS = b"dx-verbs = yes\ncountry-file = CTY.DAT\n"
COUNTRY_FILE = b"Land:   05: 08: NA: 37.60: 91.87: 5.0: K:\n    K;\n"


def country_index_prepared(setup, failures):
    """With the dx verbs on, the index of the country file (QELTRA.IDX) is made outside any
    request: by the listener at its start, and by a one-shot run at the day's look after its
    reply; where it cannot be made, the log says why."""
    work = setup.work_dir("index-listener")
    (work / "QELTRA.CFG").write_bytes(COUNTRY_SETTINGS)
    (work / "CTY.DAT").write_bytes(COUNTRY_FILE)
    listener, _ = start_listener(setup, work)
    try:
        give_up = time.monotonic() + GIVE_UP
        while not (work / "QELTRA.IDX").exists() and time.monotonic() < give_up:
            time.sleep(0.05)
        failures.check((work / "QELTRA.IDX").exists(), "index: not made at the listener's start")
    finally:
        stop(listener)

    # The run that makes the lock folder makes no look; the next one does, after its reply.
    # Neither asks for a country: the index comes from the look alone.
    work = setup.work_dir("index-once")
    (work / "QELTRA.CFG").write_bytes(COUNTRY_SETTINGS)
    (work / "CTY.DAT").write_bytes(COUNTRY_FILE)
    first = once(setup, work, "C", "JO65")
    failures.check(first.returncode == 0 and not (work / "QELTRA.IDX").exists(),
                   f"index: made by the run that made the lock folder: {first!r}")
    second = once(setup, work, "C", "JO65")
    failures.check(second.returncode == 0 and (work / "QELTRA.IDX").exists(),
                   f"index: not made at the day's look: {second!r}")

    work = setup.work_dir("index-none")
    (work / "QELTRA.CFG").write_bytes(COUNTRY_SETTINGS)
    listener, _ = start_listener(setup, work)
    try:
        log = log_until(listener, b"QELTRA.IDX: not made")
    finally:
        stop(listener)
    failures.check(b"QELTRA.IDX: not made, country file CTY.DAT: there is none" in log,
                   f"index: no word of a missing country file: {log!r}")


CASES = [
    ("flood_is_paced", flood_is_paced),
    ("one_station_many_runs", one_station_many_runs),
    ("nothing_left_behind", nothing_left_behind),
    ("old_entries_expire", old_entries_expire),
    ("failing_accept_backs_off", failing_accept_backs_off),
    ("host_numbers_and_words", host_numbers_and_words),
    ("lock_gives_up_at_the_limit", lock_gives_up_at_the_limit),
    ("error_log_is_bounded", error_log_is_bounded),
    ("endless_help_file", endless_help_file),
    ("country_index_prepared", country_index_prepared),
]
