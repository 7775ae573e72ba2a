#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""qeltra-gateway.exe under wine, end to end, as BPQ32's CMDPORT reaches it: its own listener
on a loopback port, a real TCP connection from here, the first line the call sign, a whole
session, every reply byte for byte (line ends apart) what a direct run of qeltra.exe gives.
qeltra.exe is the one beside the gateway, as the zip has it. A second station is served while
the first one's connection stays open, so that sessions run at once.

    listener_test.py GATEWAY_EXE QELTRA_EXE SOURCE_DIR EMULATOR...
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from gateway_harness import (PROMPT, Failures, LineClient, Setup, check_session, connect,  # noqa: E402
                             stop)

# Wine is slow to start a program; a reply still comes within this many seconds.
LIMIT = 30


def windows_path(path):
    """The path as a Windows program sees it: wine's drive Z: is the root."""
    return "Z:" + str(path).replace("/", "\\")


def start_gateway(setup, work):
    """The listener on a free loopback port, with qeltra.exe beside it by default; the process
    and the port it reports."""
    process = subprocess.Popen(setup.launcher + [setup.gateway, "--listen", "127.0.0.1:0",
                                                 "--dir", windows_path(work)],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    line = process.stderr.readline().decode()
    if "listening on 127.0.0.1:" not in line:
        stop(process)
        raise AssertionError(f"the listener said {line!r}")
    return process, int(line.rsplit(":", 1)[1])


def main():
    setup = Setup(sys.argv)
    setup.launcher = sys.argv[4:]
    failures = Failures()
    try:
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
            waiting.sock.sendall(b"B\r\n")
            failures.equal(waiting.read_to_end(), b"73, goodbye.\r\n", "first station: B")
            waiting.sock.close()
        finally:
            stop(gateway)
        # No station's file of the gateway's own is left: the locks are gone with their
        # sessions and the replies once relayed.
        left = sorted(str(p.relative_to(work)) for p in work.rglob("*")
                      if p.name != "ask-expiry.stamp")
        failures.equal(left, [".qeltra-locks", "QELTRA.REP"], "files left")
    finally:
        setup.cleanup()
    return failures.finish("a whole session over TCP to the Windows gateway, every reply as a "
                           "direct run; two sessions at once")


if __name__ == "__main__":
    sys.exit(main())
