#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""qeltra-gateway.exe under wine, end to end, as BPQ32's CMDPORT reaches it: its own listener
on a loopback port, a real TCP connection from here, the first line the call sign, a whole
session, every reply byte for byte (line ends apart) what a direct run of qeltra.exe gives.
qeltra.exe is the one beside the gateway, as the zip has it. A second station is served while
the first one's connection stays open, so that sessions run at once. Ctrl+C (wine turns SIGINT
into it) then stops the listener as a stop signal does on POSIX: no new connection is taken,
the session still running is told to end (its user reads why, its end is logged), and the
gateway says it has stopped and exits with status 0. Before that, what a sysop's command lines
meet at start, each typed into a batch file that cmd.exe runs as it stands: a missing working
folder or program, a quoted folder that ends in a backslash, a settings file as Notepad saves
it, a port another program holds.

    listener_test.py GATEWAY_EXE QELTRA_EXE SOURCE_DIR EMULATOR...
"""

import os
import select
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from gateway_harness import (PROMPT, Failures, LineClient, Setup, check_session, connect,  # noqa: E402
                             stop)

# What a session still running when the gateway stops sends its user last.
STOPPING = b"The service is stopping: goodbye.\r\n"

# Wine is slow to start a program; a reply still comes within this many seconds.
LIMIT = 30


def windows_path(path):
    """The path as a Windows program sees it: wine's drive Z: is the root."""
    return "Z:" + str(path).replace("/", "\\")


def start_gateway(setup, work):
    """The listener on a free loopback port, with qeltra.exe beside it by default; the process
    and the port it reports. Its log is read unbuffered, a byte at a time, so that a wait for
    the next line (select) never misses one already read."""
    process = subprocess.Popen(setup.launcher + [setup.gateway, "--listen", "127.0.0.1:0",
                                                 "--dir", windows_path(work)],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, bufsize=0)
    line = process.stderr.readline().decode()
    if "listening on 127.0.0.1:" not in line:
        stop(process)
        raise AssertionError(f"the listener said {line!r}")
    return process, int(line.rsplit(":", 1)[1])


def log_lines_to(process, text, limit=LIMIT):
    """The lines of the gateway's log from now on, up to and with the first that holds `text`;
    all that came within the limit when none does."""
    lines = []
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if not select.select([process.stderr], [], [], deadline - time.monotonic())[0]:
            break
        line = process.stderr.readline().decode(errors="replace")
        if not line:
            break
        lines.append(line)
        if text in line:
            break
    return lines


def log_line_with(process, text, limit=LIMIT):
    """The first line of the gateway's log from now on that holds `text`; "" when none comes
    within the limit."""
    lines = log_lines_to(process, text, limit)
    return lines[-1] if lines and text in lines[-1] else ""


def check_ctrl_c(failures, gateway, port, waiting):
    """Ctrl+C with one session running (the first station's, at its prompt): the listener takes
    no new connection, the session tells its user that the service is stopping and ends, and
    the gateway logs that end, then that it stopped, and exits with status 0."""
    gateway.send_signal(signal.SIGINT)
    said = log_line_with(gateway, "stopping:")
    failures.check("stopping: no new connections; 1 session told to end" in said,
                   f"Ctrl+C: the gateway said {said!r}")
    try:
        socket.create_connection(("127.0.0.1", port), timeout=5).close()
        failures.check(False, "Ctrl+C: a new connection was taken")
    except OSError:
        pass
    failures.equal(waiting.read_to_end(), STOPPING, "first station, after Ctrl+C")
    waiting.sock.close()
    lines = log_lines_to(gateway, "stopped")
    failures.check(any("N0CALL: session ended" in line for line in lines[:-1]),
                   f"Ctrl+C: the first station's session end is not logged before the stop: "
                   f"{lines!r}")
    failures.check(bool(lines) and lines[-1].rstrip().endswith("qeltra-gateway: stopped"),
                   f"Ctrl+C: the gateway did not say it stopped with its session ended: {lines!r}")
    try:
        failures.equal(gateway.wait(timeout=LIMIT), 0, "status after Ctrl+C")
    except subprocess.TimeoutExpired:
        failures.check(False, "the gateway did not end after its last session")


def run_command_line(setup, line):
    """Runs `line`, as typed, from a batch file through cmd.exe: the status and what the
    gateway said on standard output and standard error."""
    batch = setup.scratch / "start.bat"
    batch.write_bytes(b"@" + line.encode() + b"\r\n")
    done = subprocess.run(setup.launcher + ["cmd", "/c", windows_path(batch)],
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=LIMIT,
                          check=False)
    return done.returncode, (done.stdout + done.stderr).decode(errors="replace")


def check_start(failures, setup):
    """The gateway's command lines as a sysop types them, and what it says at start."""
    gateway = f'"{windows_path(setup.gateway)}"'
    spaced = setup.work_dir("Qeltra Work")
    program = windows_path(setup.qeltra)
    # As Notepad saves it: a byte-order mark first, CR LF line ends, a comment.
    config = setup.scratch / "gateway.cfg"
    config.write_bytes(b"\xef\xbb\xbf# the BPQ32 gateway\r\ndir = " +
                       windows_path(spaced).encode() + b"\r\ntimeout = 900\r\n")
    # qeltra.exe reports the settings in force with CR LF line ends.
    configured = setup.work_dir("Configured")
    (configured / "QELTRA.CFG").write_bytes(b"grid-verbs = yes\r\nhome = JO65FR\r\n")
    held = socket.socket()
    held.bind(("127.0.0.1", 0))
    held.listen()
    held_port = held.getsockname()[1]
    cases = [
        # The command line after the gateway's name; the status; what the output holds.
        (f"--listen 127.0.0.1:0 --dir {windows_path(setup.scratch / 'none')}", 2,
         f"the working directory {windows_path(setup.scratch / 'none')} does not exist: make it "
         "or name another with --dir"),
        (f"--listen 127.0.0.1:0 --program {windows_path(setup.scratch / 'none.exe')}", 2,
         f"the program {windows_path(setup.scratch / 'none.exe')} is no program this user can "
         "run: put qeltra.exe beside qeltra-gateway.exe"),
        # The backslash before the closing quote is the folder's, and the words after it are
        # still options.
        (f'--listen 127.0.0.1:0 --dir "{windows_path(spaced)}\\" --check', 0,
         f"ready: {program} in {windows_path(spaced)}\\\r\n"),
        (f'--listen 127.0.0.1:0 --dir "{windows_path(spaced)}" --program "{program}" --check',
         0, f"ready: {program} in {windows_path(spaced)}\r\n"),
        (f'--listen 127.0.0.1:0 --config "{windows_path(config)}" --check', 0,
         f"ready: {program} in {windows_path(spaced)}\r\n"),
        (f'--listen 127.0.0.1:0 --dir "{windows_path(configured)}" --check', 0,
         "on: grid-verbs, home = JO65FR\r\n"),
        (f"--listen 127.0.0.1:{held_port}", 1,
         f"cannot listen on 127.0.0.1:{held_port}: port {held_port} is in use by another "
         "program"),
    ]
    try:
        for arguments, status, said in cases:
            got_status, output = run_command_line(setup, f"{gateway} {arguments}")
            failures.check(got_status == status and said in output,
                           f"qeltra-gateway.exe {arguments}: status {got_status} (not {status}) "
                           f"and {output!r}, which should hold {said!r}")
    finally:
        held.close()


def main():
    setup = Setup(sys.argv)
    setup.launcher = sys.argv[4:]
    failures = Failures()
    try:
        check_start(failures, setup)
        work = setup.work_dir("work")
        gateway, port = start_gateway(setup, work)
        try:
            waiting = LineClient(connect(port), LIMIT)
            banner = waiting.ask(b"n0call")
            failures.check(banner.startswith(b"Qeltra: bearing") and banner.endswith(PROMPT),
                           f"first station: banner {banner!r}")
            client = LineClient(connect(port), LIMIT)
            check_session(failures, client, setup, "G4ABC-7", "TCP to the Windows listener",
                          first_line=b"g4abc-7")
            client.sock.close()
            wanted, _ = setup.direct_replies("N0CALL", [["C", "IO91WM"]])
            failures.equal(waiting.ask(b"BR C IO91WM"), wanted[0] + PROMPT,
                           "first station, after the second one's session")
            # The second station's session is over before Ctrl+C, so one is left running.
            log_line_with(gateway, "G4ABC-7: session ended")
            check_ctrl_c(failures, gateway, port, waiting)
        finally:
            stop(gateway)
        # No station's file of the gateway's own is left: the locks are gone with their
        # sessions and the replies once relayed. The station record and its lock stay.
        left = sorted(str(p.relative_to(work)) for p in work.rglob("*")
                      if p.name not in ("ask-expiry.stamp", "stations.lck"))
        failures.equal(left, [".qeltra-locks", "QELTRA.REP"], "files left")
    finally:
        setup.cleanup()
    return failures.finish("the start checks; a whole session over TCP to the Windows gateway, "
                           "every reply as a direct run; two sessions at once; Ctrl+C")


if __name__ == "__main__":
    sys.exit(main())
