#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""qeltra-gateway against what users and hosts get wrong, over loopback TCP to its own
listener: each case has one clear outcome, and the session (or the listener) goes on, for as
many requests as a user makes.

    bad_input_test.py GATEWAY QELTRA SOURCE_DIR
"""

import os
import resource
import shutil
import subprocess
import sys
import threading

from gateway_harness import (PROMPT, Failures, LineClient, Setup, Skipped, connect, start_listener,
                             stop)

TOO_LONG = b"Line too long (at most 256 characters): ignored.\r\n"
REFUSED = b"Sorry, that is not a call sign this service can take.\r\n"
APOLOGY = b"Sorry, Qeltra cannot answer just now; the sysop has been told.\r\n"


def session(port, call):
    client = LineClient(connect(port))
    client.sock.sendall(call + b"\r\n")
    client.read_until(PROMPT)
    return client


def direct(setup, key, words):
    return setup.direct_replies(key, [words])[0][0]


def lines_and_bytes(setup, port, failures):
    client = session(port, b"N0CALL")
    failures.equal(client.ask(b"BR C " + b"x" * 100000), TOO_LONG + PROMPT, "a line of 100000")
    failures.equal(client.ask(b"BR C FN42"), direct(setup, "N0CALL", ["C", "FN42"]) + PROMPT,
                   "the request after the long line")
    # A zero byte separates words (an argument cannot hold one); 8-bit bytes go to qeltra as
    # they are.
    failures.equal(client.ask(b"BR C\x00\xe9\xff\xff FN42"),
                   direct_bytes(setup, [b"\xe9\xff", b"FN42"]) + PROMPT, "NUL and 8-bit bytes")
    # Telnet negotiation anywhere in a line is no text: WILL ECHO, a subnegotiation, NOP.
    failures.equal(client.ask(b"BR \xff\xfb\x01C \xff\xfa\x18\x00VT100\xff\xf0FN42\xff\xf1"),
                   direct(setup, "N0CALL", ["C", "FN42"]) + PROMPT, "IAC sequences")
    client.sock.sendall(b"\r\n\r\nKeepalive\r\n\x00\r\x00B\r\n")
    failures.equal(client.read_to_end(), b"73, goodbye.\r\n", "blank lines and keepalives")


def direct_bytes(setup, words):
    """A direct run of BR C with 8-bit words."""
    work = setup.work_dir("direct-bytes")
    argv = [setup.qeltra.encode(), b"@N0CALL", b"[N0CALL]", b"*C", *words]
    subprocess.run(argv, cwd=work, check=True, stdout=subprocess.DEVNULL)
    return (work / "N0CALL.OUT").read_bytes()


def call_signs(setup, port, work, failures):
    before = sorted(os.listdir(work))
    for call in (b"", b"  ", b"N0CALL/P", b"..", b"../../etc/passwd", b"A" * 300, b"A" * 5000,
                 b"N0CALL;rm -rf ~", b"\xff\xfd\x01"):
        client = LineClient(connect(port))
        client.sock.sendall(call + b"\r\nBR M\r\n")
        failures.equal(client.read_to_end(), REFUSED, f"call sign {call[:20]!r}")
    failures.equal(sorted(os.listdir(work)), before, "files after refused call signs")


def silence(setup, work, failures):
    listener, port = start_listener(setup, work, ["--timeout", "1"])
    try:
        # The client waits 10 s at the most for anything: a gateway that kept the session open
        # past its idle time fails here rather than hanging the test.
        client = session(port, b"N0CALL")
        failures.equal(client.read_to_end(), b"No input for 1 s: goodbye.\r\n", "silence")
        # Silence before the call sign ends the connection too, without a word.
        client = LineClient(connect(port))
        failures.equal(client.read_to_end(), b"", "silence before the call sign")
    finally:
        stop(listener)


def closed_half_way(setup, port, work, failures):
    (work / "QELTRA.REP").write_bytes(b"A long help file line, repeated.\r\n" * 30000)
    for _ in range(5):
        sock = connect(port)
        sock.sendall(b"N0CALL\r\nBR H\r\n")
        sock.close()
    client = session(port, b"N0CALL")
    reply = client.ask(b"BR H")
    failures.check(reply.startswith(b"A long help file line") and reply.endswith(PROMPT) and
                   len(reply) > 30000 * 34, f"help after closed connections: {len(reply)} bytes")
    shutil.copy(setup.help_file, work / "QELTRA.REP")


def many_at_once(setup, port, work, failures):
    results = {}

    def station(number):
        call = f"T{number}EST"
        lines = [["D"], ["1", str(number), "-1"], ["2", "-" + str(number), "100"], ["Y"]]
        try:
            client = session(port, call.encode())
            results[call] = [client.ask(" ".join(words).encode()) for words in lines]
            client.sock.sendall(b"B\r\n")
            client.read_to_end()
        except Exception as error:  # noqa: BLE001 - reported below
            results[call] = error

    threads = [threading.Thread(target=station, args=(n,)) for n in range(50)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(60)
    for number in range(50):
        call = f"T{number}EST"
        lines = [["D"], ["1", str(number), "-1"], ["2", "-" + str(number), "100"], ["Y"]]
        wanted, _ = setup.direct_replies(call, lines)
        failures.equal(results.get(call), [w + PROMPT for w in wanted], f"station {call}")
        failures.check(not (work / f"{call}.ASK").exists(), f"{call}.ASK left after BR Y")


def qeltra_fails(setup, failures):
    for program, expected in (("/nonexistent/qeltra", "status 127: cannot run /nonexistent/qeltra"),
                              ("/bin/false", "qeltra exited with status 1")):
        work = setup.work_dir(f"fails-{os.path.basename(program)}")
        listener, port = start_listener(setup, work, ["--program", program])
        try:
            client = session(port, b"N0CALL")
            failures.equal(client.ask(b"BR C FN42"), APOLOGY + PROMPT, f"{program}: apology")
            failures.equal(client.ask(b"BR L 42 21.5 71 3.7"), APOLOGY + PROMPT,
                           f"{program}: the session goes on")
            client.sock.sendall(b"BYE\r\n")
            client.read_to_end()
        finally:
            stop(listener)
        log = listener.stderr.read().decode()
        failures.check("N0CALL: qeltra exited with " in log and expected in log, f"{program}: log {log!r}")


def read_only(setup, failures):
    work = setup.work_dir("read-only")
    prefix = []
    if os.geteuid() == 0:
        # root writes anywhere: run the gateway as nobody, in a directory nobody owns but
        # cannot write.
        if not shutil.which("setpriv"):
            print("read-only directory: not checked (running as root without setpriv)")
            return
        try:
            setup.share_with_other_users()
        except Skipped as reason:
            print(f"read-only directory: not checked ({reason})")
            return
        prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        os.chown(work, 65534, 65534)
    work.chmod(0o555)
    process = subprocess.run(
        [*prefix, setup.gateway, "--dir", str(work), "--program", setup.qeltra, "--call", "N0CALL"],
        input=b"BR C FN42\r\nBR M\r\nB\r\n", capture_output=True, timeout=30)
    failures.equal(process.stdout.count(APOLOGY), 2, f"read-only: {process.stdout!r}")
    failures.check(b"73, goodbye." in process.stdout, "read-only: the session went on")
    failures.check(b"Execution Error # " in process.stderr, f"read-only log {process.stderr!r}")
    work.chmod(0o755)


def long_session(setup, failures):
    """One session of many requests on standard input and output, with room for only a few
    open files: a descriptor kept from each run would soon leave none for the next. The burst
    takes them all, so that none waits for its turn."""
    work = setup.work_dir("long")
    requests = [["C", "FN42LI"], ["L", "42", "21.5", "71", "3.7"]]
    wanted = [w + PROMPT for w in setup.direct_replies("N0CALL", requests)[0]]
    lines = [" ".join(["BR", *words]).encode() for words in requests] * 50
    process = subprocess.run(
        [setup.gateway, *setup.settings(work), "--burst", "100", "--call", "N0CALL"],
        input=b"".join(line + b"\r\n" for line in lines) + b"B\r\n", capture_output=True,
        timeout=60, preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (16, 16)))
    replies = process.stdout.split(PROMPT)
    failures.check(replies[0].startswith(b"Qeltra: bearing"), f"long session: {replies[0]!r}")
    answered = [reply + PROMPT for reply in replies[1:-1]]
    failures.equal(answered, wanted * 50, "long session: 100 replies, each as a direct run")
    failures.equal(replies[-1], b"73, goodbye.\r\n", "long session: the end")
    # The log holds the session's routine lines only (no problem): its start, a line per
    # request, its end.
    routine = (b": session started", b": request ", b": session ended")
    log = process.stderr.splitlines()
    failures.check(len(log) == 102 and all(any(r in line for r in routine) for line in log),
                   f"long session: log {process.stderr[:300]!r}")


def main():
    setup = Setup(sys.argv)
    failures = Failures()
    try:
        work = setup.work_dir("work")
        listener, port = start_listener(setup, work)
        try:
            lines_and_bytes(setup, port, failures)
            call_signs(setup, port, work, failures)
            closed_half_way(setup, port, work, failures)
            many_at_once(setup, port, work, failures)
            failures.check(listener.poll() is None, "the listener ended")
        finally:
            stop(listener)
        silence(setup, setup.work_dir("silence"), failures)
        qeltra_fails(setup, failures)
        read_only(setup, failures)
        long_session(setup, failures)
    finally:
        setup.cleanup()
    return failures.finish("bad input and faults: each answered, nothing lost")


if __name__ == "__main__":
    sys.exit(main())
