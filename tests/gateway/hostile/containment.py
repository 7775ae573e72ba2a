# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: a run of qeltra is contained. A program that leaves a process behind
outside its process group (a child that called setsid, as a daemon does) has it ended with the
run, in every kind of gateway process that runs one: a one-shot start (URONode's --once, FBB's
--fbb), a session a host started (inetd's socket), a session of the listener; and a one-shot
gateway killed with kill -9 during a run that hangs leaves no run going, and no reply file
written after its end."""

import os
import shutil
import signal
import socket
import subprocess
import sys
import time

from gateway_harness import PROMPT, LineClient, Skipped, connect, host_ends, stop
from hostile.deadlines import GIVE_UP, alive, exit_status_within, run_ended

# A qeltra that starts a sleeper in a session of its own (util-linux's setsid), holding nothing
# of the run's, waits until the sleeper has said who it is (in ESCAPEE.PID), and then answers
# as qeltra does.
ESCAPING_RUN = """#!/bin/sh
[ "$1" = --check-settings ] && exit 0
{setsid} /bin/sh -c 'echo $$ > ESCAPEE.PID; exec /bin/sleep 60' </dev/null >/dev/null 2>&1 &
while [ ! -s ESCAPEE.PID ]; do /bin/sleep 0.05; done
exec {qeltra} "$@"
"""
# A qeltra whose request runs hang: one process that says who it is (in RUN.PID), writes its
# reply file late, as a run that outlived its gateway would, and goes on.
LATE = 2  # seconds
LATE_RUN = f"""#!{sys.executable}
import os, sys, time
if sys.argv[1:2] == ["--check-settings"]:
    sys.exit(0)
with open("RUN.PID.part", "w") as pid:
    pid.write(str(os.getpid()))
os.rename("RUN.PID.part", "RUN.PID")
time.sleep({LATE})
with open(sys.argv[1][1:] + ".OUT", "w") as reply:
    reply.write("a reply nobody asked for\\r\\n")
time.sleep(60)
"""


def work_with_program(setup, name, text):
    """A working directory and the settings that run `text` as qeltra there."""
    work = setup.work_dir(name)
    program = work.parent / f"{name}-qeltra"
    program.write_text(text)
    program.chmod(0o755)
    return work, ["--dir", str(work), "--program", str(program), *setup.as_root()]


def pid_in(path):
    """The number written whole in `path`, once it is there (None if not after GIVE_UP s)."""
    give_up = time.monotonic() + GIVE_UP
    while time.monotonic() < give_up:
        try:
            text = path.read_text()
            if text.strip():
                return int(text)
        except FileNotFoundError:
            pass
        time.sleep(0.05)
    return None


def one_shot(mode):
    """A start of the gateway for one request (URONode's, FBB's): the escapee is gone by the
    time the gateway has exited."""
    def serve(setup, settings, failures, what, escaped):
        run = subprocess.run([setup.gateway, *settings, *mode], stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=GIVE_UP)
        reply = host_ends(setup.direct_replies("N0CALL", [["H"]])[0][0], b"\n")
        if mode[0] == "--fbb":
            reply = reply.replace(b"$", b"$$") + PROMPT
        failures.equal((run.returncode, run.stdout), (1 if mode[0] == "--fbb" else 0, reply),
                       f"{what}: status and reply")
        escaped()
    return serve


def host_session(setup, settings, failures, what, escaped):
    """inetd's or systemd's socket: the escapee is gone as soon as the reply has come, while
    the session goes on."""
    ours, theirs = socket.socketpair()
    try:
        gateway = subprocess.Popen([setup.gateway, *settings], stdin=theirs, stdout=theirs,
                                   stderr=subprocess.DEVNULL)
        theirs.close()
        client = LineClient(ours)
        client.sock.sendall(b"N0CALL\r\n")
        client.read_until(PROMPT)
        failures.equal(client.ask(b"BR H"), setup.direct_replies("N0CALL", [["H"]])[0][0] + PROMPT,
                       f"{what}: reply")
        escaped()
        client.sock.sendall(b"BYE\r\n")
        client.read_to_end()
        failures.equal(exit_status_within(gateway), 0, f"{what}: exit status")
    finally:
        theirs.close()
        ours.close()


def listener_session(setup, settings, failures, what, escaped):
    """A session of the listener: the escapee is gone as soon as the reply has come."""
    listener = subprocess.Popen([setup.gateway, "--listen", "127.0.0.1:0", *settings],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        line = listener.stderr.readline().decode()
        if "listening on 127.0.0.1:" not in line:
            raise AssertionError(f"the listener said {line!r}")
        port = int(line.rsplit(":", 1)[1])
        client = LineClient(connect(port))
        client.sock.sendall(b"N0CALL\r\n")
        client.read_until(PROMPT)
        failures.equal(client.ask(b"BR H"), setup.direct_replies("N0CALL", [["H"]])[0][0] + PROMPT,
                       f"{what}: reply")
        escaped()
        client.sock.close()
    finally:
        stop(listener)
        listener.stderr.close()


def escapee_ends_with_the_run(setup, failures):
    """A run that leaves a sleeper in a session of its own and then answers as qeltra does:
    the user gets the answer, and the sleeper is gone by the time the run's answer is out,
    whatever gateway process ran it."""
    setsid = shutil.which("setsid")
    if not setsid:
        raise Skipped("setsid (util-linux) is not on PATH")
    kinds = (("--once", one_shot(["--once", "--call", "N0CALL", "H"])),
             ("--fbb", one_shot(["--fbb", "N0CALL-0", "1", "0", "0", "BR", "H"])),
             ("host's session", host_session),
             ("listener's session", listener_session))
    for n, (kind, serve) in enumerate(kinds):
        what = f"escapee, {kind}"
        work, settings = work_with_program(setup, f"escapee-{n}",
                                           ESCAPING_RUN.format(setsid=setsid,
                                                               qeltra=setup.qeltra))

        def escaped():
            """The escapee gone (waited for up to GIVE_UP s, while it would sleep for 60 s), or
            ended here, so that no row leaves it behind."""
            pid = pid_in(work / "ESCAPEE.PID")
            if not failures.check(pid, f"{what}: the run started no escapee"):
                return
            give_up = time.monotonic() + GIVE_UP
            while alive(pid) and time.monotonic() < give_up:
                time.sleep(0.05)
            if not failures.check(not alive(pid), f"{what}: the escapee outlived the run"):
                os.kill(pid, signal.SIGKILL)

        serve(setup, settings, failures, what, escaped)


def run_ends_with_a_killed_gateway(setup, failures):
    """kill -9 of a one-shot gateway (URONode's, FBB's) during a run that hangs: the run ends
    with it, and writes no reply file later."""
    for mode in (["--once", "--call", "N0CALL", "M"],
                 ["--fbb", "N0CALL-0", "1", "0", "0", "BR", "M"]):
        what = f"kill -9 of {mode[0]}"
        work, settings = work_with_program(setup, f"killed-{mode[0][2:]}", LATE_RUN)
        gateway = subprocess.Popen([setup.gateway, *settings, *mode], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pid = pid_in(work / "RUN.PID")
        started = time.monotonic()
        failures.check(pid, f"{what}: the run did not start")
        gateway.kill()
        gateway.wait(timeout=GIVE_UP)
        run_ended([pid] if pid else [], failures, what)
        time.sleep(max(0.0, started + LATE + 1 - time.monotonic()))
        failures.check(not (work / "N0CALL.OUT").exists(), f"{what}: a reply file came later")


CASES = [
    ("escapee ends with the run", escapee_ends_with_the_run),
    ("run ends with a killed gateway", run_ends_with_a_killed_gateway),
]
