# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: the gateway started as root, as a host starts it.

A refusal at the start reaches the user in one line in the host's terms, with the exit status
that ends the user's turn (FBB's "back to the BBS"), and the reason goes to the log. With no user
named, root serves as the package's user where the system has it. Whether the system has it is
made so in a mount namespace of the case's own, whose user and group files have the package's
user or lack it; so these cases need root, and are skipped elsewhere, saying why."""

import os
import subprocess

from hostile.privileges import PACKAGE_USER, nobody_ids, package_user_as

# Ids no user of a test machine has, for the package's user in a namespace's user file.
PACKAGE_IDS = (64999, 64999)
NOT_AVAILABLE = b"Sorry, this service is not available now; the sysop has been told.\r\n"
# The FBB PG statuses: back to the BBS, and "call me again".
FBB_BACK_TO_BBS = 0
ROOT_REFUSED = "refusing to serve as root"
SERVING_AS = f"serving as {PACKAGE_USER}, the package's user"


# Every mode a host starts the gateway in: (mode, arguments, standard input, the line end the
# user's line comes with, the exit status that ends the user's turn).
HOST_MODES = [
    ("stdio", [], b"G4ABC\r\nBR C FN42LI\r\nBYE\r\n", b"\r\n", 1),
    ("ax25", ["--ax25", "G4ABC"], b"BR C FN42LI\rBYE\r", b"\r", 1),
    ("once", ["--once", "--call", "G4ABC", "C", "FN42LI"], b"", b"\n", 1),
    ("fbb first call", ["--fbb", "G4ABC", "0", "0", "1"], b"", b"\n", FBB_BACK_TO_BBS),
    ("fbb", ["--fbb", "G4ABC", "1", "0", "1", "BR", "C", "FN42LI"], b"", b"\n",
     FBB_BACK_TO_BBS),
]


def refusal_reaches_user(setup, failures):
    """Refused at the start in each mode a host starts it in (root with no user named and no
    package user; a user the system lacks; a user switch only root may make): the user reads
    the one line in the host's line ends and nothing else, the host gets the status that ends
    the turn (under FBB back to the BBS, never "call me again"), and the log says why, once."""
    setup.share_with_other_users()
    work = setup.work_dir("start-refused")
    without = package_user_as(setup, None)
    uid, _ = nobody_ids()
    reasons = [  # (what, command prefix, options, words of the log line)
        ("root, no package user", without, [], ROOT_REFUSED),
        ("no such user", [], ["--user", "no-such-user-q"], "no such user"),
        ("not root, naming another", ["setpriv", f"--reuid={uid}", f"--regid={uid}",
                                      "--clear-groups"], ["--user", "root"], "only root"),
    ]
    for what, prefix, options, words in reasons:
        for mode, args, given, line_end, status in HOST_MODES:
            run = subprocess.run([*prefix, setup.gateway, "--dir", str(work), "--program",
                                  setup.qeltra, *options, *args], input=given,
                                 capture_output=True, timeout=20)
            said = run.stderr.decode()
            failures.equal(run.stdout, NOT_AVAILABLE.replace(b"\r\n", line_end),
                           f"{what}, {mode}: the user is told")
            failures.check(run.returncode == status,
                           f"{what}, {mode}: status {run.returncode}, not {status}")
            failures.check(said.count(words) == 1 and "session started" not in said,
                           f"{what}, {mode}: the log says why once: {said!r}")
    failures.equal(sorted(p.name for p in work.iterdir()), ["QELTRA.REP"],
                   "refused starts: the working directory as it was")


def served_as_package_user(setup, failures):
    """Root with no user named, where the package's user exists, serves as that user, groups and
    all, as --user would, and the log says so once; a user named still wins, and the package's
    user is never taken for a non-root start."""
    setup.share_with_other_users()
    uid, gid = PACKAGE_IDS
    prefix = package_user_as(setup, PACKAGE_IDS)
    work = setup.work_dir("package-user")
    os.chown(work, uid, gid)
    wanted = setup.direct_replies("G4ABC", [["C", "FN42LI"]])[0][0]
    settings = ["--dir", str(work), "--program", setup.qeltra]
    # In place of qeltra, a program whose reply is its own ids: real, effective, saved and file
    # system user and group ids, and the group list.
    probe = setup.scratch / "programs" / "ids-probe"
    probe.write_text('#!/bin/sh\ngrep -E "^(Uid|Gid|Groups):" /proc/self/status >"${1#@}.OUT"\n')
    probe.chmod(0o755)
    for mode, args, given, line_end, _ in HOST_MODES:
        run = subprocess.run([*prefix, setup.gateway, *settings, *args], input=given,
                             capture_output=True, timeout=20)
        said = run.stderr.decode()
        failures.check(wanted.replace(b"\r\n", line_end) in run.stdout or
                       mode == "fbb first call" and run.stdout.startswith(b"Qeltra: bearing"),
                       f"package user, {mode}: answered {run.stdout!r} {said!r}")
        failures.check(said.count(SERVING_AS) == 1 and ROOT_REFUSED not in said,
                       f"package user, {mode}: the log says whom it serves as once: {said!r}")
    failures.equal((work / ".qeltra-locks").stat().st_uid, uid,
                   "package user: the owner of the lock folder the runs made")
    # The ids of a run of the program, which holds no other group than the package user's.
    run = subprocess.run([*prefix, setup.gateway, "--dir", str(work), "--program", str(probe),
                          "--once", "--call", "G4ABC", "C", "FN42LI"], capture_output=True,
                         timeout=20)
    fields = {line.split(":")[0]: line.split(":")[1].split()
              for line in run.stdout.decode().splitlines() if ":" in line}
    failures.equal(fields, {"Uid": [str(uid)] * 4, "Gid": [str(gid)] * 4, "Groups": [str(gid)]},
                   f"package user: a run's ids ({run.stderr!r})")
    check = subprocess.run([*prefix, setup.gateway, *settings, "--check"], capture_output=True,
                           timeout=20)
    failures.check(check.returncode == 0 and SERVING_AS in check.stdout.decode() and
                   b"ready: " in check.stdout,
                   f"package user: --check {check.returncode} {check.stdout!r}")
    # Named users win: root itself, said in words, refuses the package user's directory.
    named = subprocess.run([*prefix, setup.gateway, *settings, "--user", "root", "--once",
                            "--call", "G4ABC", "C", "FN42LI"], capture_output=True, timeout=20)
    failures.check(named.stdout == b"Sorry, Qeltra cannot answer just now; the sysop has been "
                   b"told.\n" and SERVING_AS not in named.stderr.decode() and
                   "not owned by the user the gateway runs as" in named.stderr.decode(),
                   f"package user, --user root: {named.stdout!r} {named.stderr!r}")


CASES = [
    ("a refusal at start reaches the user in every host mode", refusal_reaches_user),
    ("root with no user named serves as the package's user", served_as_package_user),
]
