#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""qeltra-gateway on TCP, end to end, as LinBPQ's CMDPORT and telnet users reach it: through
its own listener with socat as the client, and started per connection from the systemd units
and the inetd line of contrib/hosts (by systemd-socket-activate) with the telnet client. The
first line is the call sign; every reply equals a direct run of qeltra.

    tcp_test.py GATEWAY QELTRA SOURCE_DIR {listener|systemd|inetd}
"""

import shutil
import sys

from gateway_harness import (Failures, ProcessClient, Setup, check_session, free_port, skip,
                             start_listener, stop)
import subprocess


def main():
    setup = Setup(sys.argv)
    case = sys.argv[4]
    failures = Failures()
    try:
        work = setup.work_dir("work")
        if case == "listener":
            if not shutil.which("socat"):
                skip("socat is not installed (Debian package socat)")
            listener, port = start_listener(setup, work)
            try:
                client = ProcessClient(["socat", "-", f"TCP:127.0.0.1:{port}"])
                check_session(failures, client, setup, "G4ABC-7", "socat to --listen",
                              first_line=b"g4abc-7")
                client.close()
            finally:
                stop(listener)
        else:
            for tool in ("systemd-socket-activate", "telnet"):
                if not shutil.which(tool):
                    skip(f"{tool} is not installed (Debian packages systemd, telnet)")
            port = free_port()
            args = (setup.unit_exec_start("qeltra-gateway@.service") if case == "systemd"
                    else setup.host_line("inetd.conf"))
            # Accept=yes and StandardInput=socket, as the units say; inetd's "nowait" alike.
            activator = subprocess.Popen(
                ["systemd-socket-activate", "--accept", "--inetd", "-l", f"127.0.0.1:{port}",
                 setup.gateway, *args, *setup.settings(work)],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            try:
                activator.stderr.readline()  # "Listening on ..."
                client = ProcessClient(["telnet", "127.0.0.1", str(port)])
                # telnet writes to a pipe with LF line ends, and sends CR LF for each LF.
                client.read_until(b"Escape character is '^]'.\n")
                check_session(failures, client, setup, "N0CALL", f"telnet to {case}",
                              first_line=b"N0CALL", line_end=b"\n", shown_end=b"\n")
                client.close()
            finally:
                stop(activator)
        # No station's file of the gateway's own is left: the lock is gone with its session and
        # the reply once relayed.
        # The station record and its lock stay.
        left = sorted(str(p.relative_to(work)) for p in work.rglob("*")
                      if p.name not in ("ask-expiry.stamp", "stations.lck"))
        failures.equal(left, [".qeltra-locks", "QELTRA.REP"], "files left")
    finally:
        setup.cleanup()
    return failures.finish(f"{case}: a whole session over TCP, every reply as a direct run")


if __name__ == "__main__":
    sys.exit(main())
