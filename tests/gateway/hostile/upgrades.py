# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: upgrades. A listener started by hand keeps running after an upgrade has
replaced its program file or the qeltra it runs; the next session's start has it say so in the
log, once for each file, so that the sysop restarts it."""

import os
import shutil
import time

from gateway_harness import LineClient, Skipped, connect, log_until, start_listener, stop

REPLACED = b"was replaced or removed since"


def replace_file(path):
    """What an upgrade does: the new file written beside the old one and renamed over it."""
    new = path.with_name(path.name + ".new")
    shutil.copyfile(path, new)
    shutil.copymode(path, new)
    os.replace(new, path)


def session(port):
    client = LineClient(connect(port))
    client.ask(b"G4ABC")
    client.sock.sendall(b"BYE\r\n")
    client.read_to_end()
    client.sock.close()


def replaced_programs_logged(setup, failures):
    """Replaced after the listener started, the gateway's file and qeltra's are each named in
    one log line at the next session's start, and in none before or after."""
    if os.name != "posix":
        raise Skipped("only the POSIX gateway watches its program files")
    programs = setup.scratch / "upgraded"
    programs.mkdir()
    gateway, qeltra = programs / "qeltra-gateway", programs / "qeltra"
    for built, copy in ((setup.gateway, gateway), (setup.qeltra, qeltra)):
        shutil.copyfile(built, copy)
        copy.chmod(0o755)
    own = setup.gateway, setup.qeltra
    setup.gateway, setup.qeltra = str(gateway), str(qeltra)
    try:
        listener, port = start_listener(setup, setup.work_dir("upgrades"))
    finally:
        setup.gateway, setup.qeltra = own
    try:
        session(port)
        before = log_until(listener, b"session ended", limit=5)
        replace_file(gateway)
        replace_file(qeltra)
        session(port)
        after = log_until(listener, b"session ended", limit=5)
        session(port)
        later = log_until(listener, b"session ended", limit=5)
        time.sleep(0.2)
    finally:
        stop(listener)
    failures.check(REPLACED not in before, f"upgrades: a replacement logged before any: {before!r}")
    for path in (gateway, qeltra):
        lines = [line for line in after.splitlines() if REPLACED in line]
        named = [line for line in lines if str(path).encode() + b" " in line or
                 str(path).encode() + b", " in line]
        failures.check(len(named) == 1, f"upgrades: not one line that {path} was replaced in "
                       f"{after!r}")
    failures.check(after.count(b"restart") == 2, f"upgrades: no restart asked for in {after!r}")
    failures.check(REPLACED not in later, f"upgrades: a replacement logged twice: {later!r}")


CASES = [
    ("upgrades: replaced program files logged once", replaced_programs_logged),
]
