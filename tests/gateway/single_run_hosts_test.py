#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""qeltra-gateway under the hosts that start it per connection or per line, end to end with the
host lines of contrib/hosts:

- ax25: the ax25d line, standard input and output one AX.25-like socket (a SOCK_SEQPACKET pair,
  so every write shows as the packet it would be): CR line ends both ways, packets of whole
  lines of at most 256 bytes, a whole session.
- once: URONode's ExtCmd line, with the arguments URONode expands (%S and the words, the
  missing ones empty): one request per run, LF line ends. URONode itself does not start on a
  machine without AX.25 interfaces in its kernel: it ends at once, status 1, and logs "No AX.25
  port data configured", whatever /etc/ax25/axports lists.
- fbb: the FBB PG calling convention (call sign with -N, level, flags, record, words; exit 0
  back to the BBS, 1 call again): a whole session one process per line, '$' doubled.

Every reply equals a direct run of qeltra apart from line ends.

    single_run_hosts_test.py GATEWAY QELTRA SOURCE_DIR {ax25|once|fbb}
"""

import os
import socket
import subprocess
import sys

from gateway_harness import (PROMPT, SESSION, Failures, LineClient, Setup, host_ends,
                             install_fbb_wrapper, session_requests)

PACKET = 256


def ax25(setup, failures):
    work = setup.work_dir("ax25")
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    args = [a.replace("%S", "VK2XYZ-3") for a in setup.host_line("ax25d.conf")]
    # ax25d gives an empty environment, the root directory and umask 0.
    gateway = subprocess.Popen([setup.gateway, *setup.settings(work), *args], stdin=theirs,
                               stdout=theirs, stderr=subprocess.PIPE, env={}, cwd="/",
                               preexec_fn=lambda: os.umask(0))
    theirs.close()
    packets = []

    class Packets:
        def recv(self, _size):
            packet = ours.recv(65536)
            if packet:
                packets.append(packet)
            return packet

        def sendall(self, data):
            ours.sendall(data)

        def settimeout(self, _limit):
            pass

    ours.settimeout(10)
    client = LineClient(Packets())
    banner = client.read_until(PROMPT)
    failures.check(banner.startswith(b"Qeltra: bearing") and b"\n" not in banner,
                   f"ax25 banner {banner!r}")
    wanted, _ = setup.direct_replies("VK2XYZ-3", session_requests())
    for line, reply in zip(SESSION, wanted):
        failures.equal(client.ask(line, b"\r"), host_ends(reply, b"\r") + PROMPT,
                       f"ax25 reply to {line!r}")
    # The reply file is gone once relayed: the entries BR M starts show the files' mode.
    client.ask(b"BR M", b"\r")
    client.sock.sendall(b"B\r")
    failures.equal(client.read_to_end(), b"73, goodbye.\r", "ax25 goodbye")
    failures.equal(gateway.wait(timeout=10), 0, "ax25 exit status")
    for packet in packets:
        failures.check(len(packet) <= PACKET, f"a packet of {len(packet)} bytes")
        failures.check(packet.endswith((b"\r", PROMPT)) or len(packet) == PACKET,
                       f"a packet ends inside a line: {packet[-20:]!r}")
    failures.check(len(packets) > len(SESSION), "fewer packets than replies")
    mode = (work / "VK2XYZ-3.ASK").stat().st_mode & 0o777
    failures.equal(oct(mode), oct(0o640), "entries file mode under umask 0 (the gateway's is 027)")
    ours.close()


def once(setup, failures):
    work = setup.work_dir("once")
    template = setup.host_line("uronode.conf")
    requests = session_requests() + [[], ["q"]]
    wanted, _ = setup.direct_replies("PA3ABC-9", [r or [""] for r in requests])
    for words, reply in zip(requests, wanted):
        positional = (words + [""] * 9)[:9]
        args = []
        for arg in template:
            if arg == "%S":
                args.append("PA3ABC-9")
            elif arg.startswith("%") and arg[1:].isdigit():
                args.append(positional[int(arg[1:]) - 1])
            else:
                args.append(arg)
        run = subprocess.run([setup.gateway, *setup.settings(work), *args], env={}, cwd="/",
                             capture_output=True, timeout=20)
        failures.equal(run.stdout, host_ends(reply, b"\n"), f"once: reply to {words}")
        failures.equal(run.returncode, 0, f"once: status for {words}")
        # The log holds the request's own line and nothing else (no problem).
        failures.check(all(b" qeltra-gateway: PA3ABC-9: request " in line
                           for line in run.stderr.splitlines()), f"once: log {run.stderr!r}")
    # A user's words can never be options: they come after the mode's own arguments.
    words = ["--dir", "/tmp", "--program", "/bin/echo"]
    run = subprocess.run([setup.gateway, *setup.settings(work), "--once", "--call", "PA3ABC",
                          *words], capture_output=True, timeout=20)
    wanted_menu, _ = setup.direct_replies("PA3ABC", [words])
    failures.equal(run.stdout, host_ends(wanted_menu[0], b"\n"), "once: options among the words")


def fbb(setup, failures):
    work = setup.work_dir("fbb", help_file=False)
    (work / "QELTRA.REP").write_bytes(b"Costs $5 at the $W swap, 100% sure\r\n")
    wrapper = work.parent / "pg-qeltra"
    install_fbb_wrapper(setup, work, wrapper)

    def call(level, words):
        run = subprocess.run(["/bin/sh", "-c", f'exec "$0" "$@"', str(wrapper), "F6FBB-0",
                              str(level), "7", "12", *words], capture_output=True, timeout=20)
        return run.returncode, run.stdout

    status, greeting = call(0, [])
    failures.check(status == 1 and greeting.startswith(b"Qeltra: bearing") and
                   greeting.endswith(PROMPT) and b"\r" not in greeting,
                   f"fbb level 0: {status} {greeting!r}")
    requests = session_requests()
    wanted, _ = setup.direct_replies("F6FBB", requests, help_file=work / "QELTRA.REP")
    for level, (words, reply) in enumerate(zip(requests, wanted), start=1):
        expected = host_ends(reply, b"\n").replace(b"$", b"$$") + PROMPT
        failures.equal(call(level, words), (1, expected), f"fbb level {level}: {words}")
    failures.check(b"Costs $$5 at the $$W swap, 100% sure\n" in expected, "fbb: '$' doubled")
    failures.equal(call(10, ["Keepalive"]), (1, PROMPT), "fbb: nothing to do")
    failures.equal(call(99, ["BR", "C", "FN42"])[0], 5, "fbb: level 99 stays")
    status, text = call(11, ["BR", "Q"])
    failures.check(status == 0 and text.endswith(b"73, goodbye.\n"), f"fbb BR Q: {status}")
    failures.equal(call(12, ["bye"]), (0, b"73, goodbye.\n"), "fbb bye")
    # xfbbd leaves the CR that ended the line on the last word.
    failures.equal(call(13, ["BYE\r"]), (0, b"73, goodbye.\n"), "fbb BYE with its CR")
    status, text = (lambda r: (r.returncode, r.stdout))(subprocess.run(
        [str(wrapper), "../../ETC", "1", "0", "0", "BR", "M"], capture_output=True, timeout=20))
    failures.equal((status, text), (0, b"Sorry, that is not a call sign this service can take.\n"),
                   "fbb: a call sign with '/'")


def main():
    setup = Setup(sys.argv)
    case = sys.argv[4]
    failures = Failures()
    try:
        {"ax25": ax25, "once": once, "fbb": fbb}[case](setup, failures)
    finally:
        setup.cleanup()
    return failures.finish(f"{case}: every reply as a direct run, in the host's line ends")


if __name__ == "__main__":
    sys.exit(main())
