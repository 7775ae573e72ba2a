#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""qeltra-gateway as a PG program of the real LinFBB daemon, xfbbd, from the Debian package fbb.

The test builds a small BBS in a temporary directory (fbb.conf named by FBBCONF, the package's
own system files, one telnet port), installs the wrapper of contrib/hosts as the PG program
"qeltra", starts xfbbd and logs in over telnet as a user: `PG QELTRA`, a whole session, BYE
back to the BBS, then `PG QELTRA` again with a gateway that refuses to start (the user is told
and back at the BBS), and B to leave it. Every reply the user sees equals the reply of a direct run of
qeltra, the help file's '$' signs included (FBB expands '$' in what a PG program prints).

xfbbd listens on every address, its telnet port and its own client port (3286), so the test
runs in a network namespace of its own, where only its loopback interface exists.

    fbb_bbs_test.py GATEWAY QELTRA SOURCE_DIR
"""

import fcntl
import os
import shutil
import socket
import struct
import subprocess
import sys

from gateway_harness import (PROMPT, SESSION, Failures, LineClient, Setup, connect, free_port,
                             install_fbb_wrapper, namespace_refusal, session_requests, skip, stop)

PACKAGE_SYSTEM_FILES = "/etc/ax25/fbb"
NAMESPACE_MARK = "QELTRA_TEST_OWN_NETWORK"
CALL = "G4ABC"
BBS_PROMPT = b"(H for help) >\r\n"
# What the user types after PG QELTRA, with CR LF as a telnet client sends it.
LINES = SESSION + [b"BR C IO91WM"]
HELP_TEXT = b"Costs $5 at the $W swap, 100% sure\r\n"
NOT_AVAILABLE = b"Sorry, this service is not available now; the sysop has been told.\r\n"


def in_own_network():
    """Runs this test again in a new network namespace, unless it already is in one."""
    if os.environ.get(NAMESPACE_MARK) == "1":
        return
    refusal = namespace_refusal("--net")
    if refusal:
        skip(f"{refusal}; without a network namespace of its own xfbbd, which listens on "
             "every address, is not started")
    unshare = shutil.which("unshare")
    os.execve(unshare, [unshare, "--net", "--", sys.executable, "-B", *sys.argv],
              dict(os.environ, **{NAMESPACE_MARK: "1"}))


def loopback_up():
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as control:
        request = struct.pack("16sH14x", b"lo", 0)
        flags = struct.unpack("16sH14x", fcntl.ioctl(control, siocgifflags, request))[1]
        fcntl.ioctl(control, siocsifflags, struct.pack("16sH14x", b"lo", flags | iff_up))


def build_bbs(root, port):
    """A BBS with one telnet port where unknown call signs may log in read-only, English for
    every call sign, no paging of long replies and no questions to new users."""
    system = root / "system"
    shutil.copytree(PACKAGE_SYSTEM_FILES, system)
    data = root / "data"
    for folder in ("mail", "binmail"):
        for n in range(10):
            (data / folder / f"mail{n}").mkdir(parents=True)
    for folder in ("oldmail", "log", "sat", "wp", "docs", "fbbdos/yapp"):
        (data / folder).mkdir(parents=True)
    (root / "pg").mkdir()
    (root / "fbb.conf").write_text(f"""\
version = FBB7.0.11
callsign = F6FBB.FMLR.FRA.EU
ssid = 1
qraloc = JN03QL
city = Toulouse
name = Test
sysop = F6FBB
config = {system}
data = {data}
messages = {data}/mail
compressed = {data}/binmail
fbbdos = *,*,{data}/fbbdos,*,*,*,*,*
yapp = {data}/fbbdos/yapp
docs = {data}/docs
pg = {root}/pg
import = {data}/mail/mail.in
askinfo = NO
mask = 3584
""")
    (system / "port.sys").write_text(f"""\
#Ports TNCs
 1 1
#Com Interface Address Baud
 1   9         {port:X}    0
#TNC NbCh Com MultCh Pacln Maxfr NbFwd MxBloc M/P-Fwd Mode Freq
 0 0 0 0 0 0 0 0 00/01 ---- File-fwd.
 1 4 1 0 250 2 1 10 00/60 TUR Telnet
""")
    (system / "langue.sys").write_text("1 1 1\n#\nENGLISH\n#\n")
    return root / "pg" / "qeltra"


def start_bbs(root):
    """xfbbd in the foreground. On its first start it asks before creating each of its files;
    `yes` answers them."""
    env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "FBBCONF": str(root / "fbb.conf")}
    answers = subprocess.Popen(["yes", "Y"], stdout=subprocess.PIPE)
    with open(root / "xfbbd.log", "wb") as log:
        bbs = subprocess.Popen([shutil.which("xfbbd") or "/usr/sbin/xfbbd"], cwd=root / "data",
                               env=env, stdin=answers.stdout, stdout=log,
                               stderr=subprocess.STDOUT)
    answers.stdout.close()
    return bbs, answers


def log_tail(root):
    text = (root / "xfbbd.log").read_bytes()
    return text[-1500:].decode(errors="replace")


def session(setup, failures, client, wrapper, work):
    client.read_until(b"Callsign : ")
    client.sock.sendall(CALL.encode() + b"\r\n")
    failures.check(b"read-only" in client.read_until(b"(Y/N) ? "), "no read-only login")
    client.sock.sendall(b"Y\r\n")
    welcome = client.read_until(BBS_PROMPT)
    failures.check(welcome.endswith(BBS_PROMPT), f"the BBS prompt: {welcome[-200:]!r}")

    # The banner, as the wrapper prints it at level 0, with FBB's line ends.
    direct = subprocess.run([str(wrapper), f"{CALL}-0", "0", "0", "1"], capture_output=True,
                            timeout=20).stdout
    failures.equal(client.ask(b"PG QELTRA"), direct.replace(b"\n", b"\r\n"), "PG QELTRA")
    requests = session_requests() + [["C", "IO91WM"]]
    wanted, _ = setup.direct_replies(CALL, requests, help_file=work / "QELTRA.REP")
    for line, reply in zip(LINES, wanted):
        failures.equal(client.ask(line), reply + PROMPT, f"reply to {line!r}")
    failures.check(HELP_TEXT in wanted[LINES.index(b"BR H")], "the help file reply has '$'")

    client.sock.sendall(b"BYE\r\n")
    goodbye = client.read_until((BBS_PROMPT, PROMPT))
    failures.check(goodbye.startswith(b"73, goodbye.\r\n") and goodbye.endswith(BBS_PROMPT),
                   f"BYE: back to the BBS: {goodbye!r}")
    # A gateway that refuses to start (here a user the system lacks; as root with no user to
    # serve as, the same): the user reads why nothing happens and is back at the BBS at once.
    install_fbb_wrapper(setup, work, wrapper, ["--user", "no-such-user-q"])
    client.sock.sendall(b"PG QELTRA\r\n")
    refused = client.read_until((BBS_PROMPT, PROMPT))
    failures.check(refused.startswith(NOT_AVAILABLE) and refused.endswith(BBS_PROMPT),
                   f"PG QELTRA refused at the start: back to the BBS: {refused!r}")
    client.sock.sendall(b"B\r\n")
    failures.check(b"Bye" in client.read_to_end(), "B at the BBS prompt: disconnected")


def main():
    if not (shutil.which("xfbbd") or os.path.exists("/usr/sbin/xfbbd")):
        skip("LinFBB's xfbbd is not installed (Debian package fbb)")
    if not os.path.isdir(PACKAGE_SYSTEM_FILES):
        skip(f"LinFBB's system files are missing ({PACKAGE_SYSTEM_FILES})")
    in_own_network()
    loopback_up()
    setup = Setup(sys.argv)
    failures = Failures()
    root = setup.scratch / "bbs"
    bbs = answers = client = None
    try:
        work = setup.work_dir("work", help_file=False)
        (work / "QELTRA.REP").write_bytes(HELP_TEXT)
        port = free_port()
        wrapper = build_bbs(root, port)
        install_fbb_wrapper(setup, work, wrapper)
        bbs, answers = start_bbs(root)
        client = LineClient(connect(port, attempts=100))
        session(setup, failures, client, wrapper, work)
        client.sock.close()
    except (OSError, AssertionError) as error:
        seen = client.pending[-300:] if client else b""
        failures.check(False, f"{type(error).__name__}: {error}, after {seen!r}")
    finally:
        for process in (bbs, answers):
            if process:
                stop(process)
        if failures.problems and root.exists():
            print("xfbbd said, at the end:\n" + log_tail(root))
        setup.cleanup()
    return failures.finish("xfbbd: PG QELTRA over telnet, every reply as a direct run")


if __name__ == "__main__":
    sys.exit(main())
