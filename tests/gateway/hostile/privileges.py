# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: privileges, planted links and call signs that name devices.

The cases that switch users need root (this machine's tests run as root); elsewhere they say
so and check nothing."""

import os
import subprocess
from pathlib import Path

from gateway_harness import PROMPT, LineClient, connect, start_listener, stop

NOBODY = "nobody"
NOT_A_CALL_SIGN = b"Sorry, that is not a call sign this service can take.\r\n"
SECRET = b"root's own line\n"


def is_root():
    return os.name == "posix" and os.geteuid() == 0


def nobody_ids():
    import pwd
    entry = pwd.getpwnam(NOBODY)
    return entry.pw_uid, entry.pw_gid


def listener_as(setup, work, user):
    """The listener started as root and told to become `user`, in `work` made that user's."""
    uid, gid = nobody_ids()
    os.chmod(setup.scratch, 0o755)  # so that the user reaches its directory
    os.chown(work, uid, gid)
    process = subprocess.Popen(
        [setup.gateway, "--listen", "127.0.0.1:0", "--dir", str(work), "--program", setup.qeltra,
         "--user", user], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    line = process.stderr.readline().decode()
    if "listening on 127.0.0.1:" not in line:
        process.kill()
        raise AssertionError(f"the listener said {line!r}")
    return process, int(line.rsplit(":", 1)[1])


def session(port, call, lines):
    """The replies to `lines` in a session of `call`."""
    with connect(port) as sock:
        client = LineClient(sock)
        client.ask(call.encode())
        replies = [client.ask(line) for line in lines]
        sock.sendall(b"BYE\r\n")
        client.read_to_end()
    return replies


def root_file(setup, name):
    """A file only root may read or write, outside every working directory."""
    path = setup.scratch / name
    path.write_bytes(SECRET)
    path.chmod(0o600)
    return path


def device_names(setup, failures):
    """Names Windows takes as devices are no call signs anywhere, and nothing is opened for
    them; an SSID of 00 is the station without one."""
    work = setup.work_dir("devices")
    listener, port = start_listener(setup, work)
    try:
        for call in ["CON", "prn", "Aux", "NUL-5", "COM1", "com9-15", "LPT1", "lpt0-0"]:
            with connect(port) as sock:
                client = LineClient(sock)
                sock.sendall(call.encode() + b"\r\n")
                failures.equal(client.read_to_end(), NOT_A_CALL_SIGN, f"call sign {call}")
        failures.equal(sorted(p.name for p in work.iterdir()), ["QELTRA.REP"],
                       "files after device names")
        session(port, "N0CALL-00", [b"BR M"])
        failures.check((work / "N0CALL.ASK").exists() and
                       not any("-00" in p.name for p in work.iterdir()),
                       f"N0CALL-00 keeps N0CALL's files: {sorted(p.name for p in work.iterdir())}")
    finally:
        stop(listener)


def linked_files(setup, failures, work, port, what, help_readable):
    """A failing request with ERROR.LOG linked to a root file, and BR H with QELTRA.REP linked
    to one: the log's target is never written; the help file is read only when the gateway's
    user may read it."""
    log_target = root_file(setup, f"log-target-{what}")
    help_target = root_file(setup, f"help-target-{what}")
    (work / "QELTRA.REP").unlink()
    (work / "ERROR.LOG").symlink_to(log_target)
    (work / "QELTRA.REP").symlink_to(help_target)
    failed, help_reply = session(port, "N0CALL", [b"BR L 1E39 0 0 0", b"BR H"])
    failures.check(b"Overflow" in failed or b"Sorry" in failed, f"{what}: failing request {failed!r}")
    failures.equal(log_target.read_bytes(), SECRET, f"{what}: ERROR.LOG's target")
    failures.check((work / "ERROR.LOG").is_symlink(), f"{what}: the link stays as it was")
    failures.equal(SECRET.rstrip() in help_reply, help_readable, f"{what}: BR H {help_reply!r}")


def planted_links(as_owner):
    """The gateway as root said in words (it may read the linked help file), or switched to
    the directory's owner (it may not)."""
    what = "as owner" if as_owner else "as root"

    def case(setup, failures):
        if not is_root():
            print(f"links {what}: not checked (not root)")
            return
        work = setup.work_dir(f"links-{what.replace(' ', '-')}")
        listener, port = (listener_as(setup, work, NOBODY) if as_owner
                          else start_listener(setup, work))  # --user root
        try:
            linked_files(setup, failures, work, port, what, help_readable=not as_owner)
        finally:
            stop(listener)
    return case


def switches_user(setup, failures):
    """--user: every user and group id and the group list are the user's, and runs answer."""
    if not is_root():
        print("--user: not checked (not root)")
        return
    uid, gid = nobody_ids()
    work = setup.work_dir("switch")
    listener, port = listener_as(setup, work, NOBODY)
    try:
        status = Path(f"/proc/{listener.pid}/status").read_text().splitlines()
        fields = {line.split(":")[0]: line.split(":")[1].split() for line in status}
        failures.equal(fields["Uid"], [str(uid)] * 4, "--user: user ids")
        failures.equal(fields["Gid"], [str(gid)] * 4, "--user: group ids")
        failures.check("0" not in fields["Groups"], f"--user: groups {fields['Groups']}")
        replies = session(port, "N0CALL", [b"BR C FN42LI", b"BR M"])
        wanted = setup.direct_replies("N0CALL", [["C", "FN42LI"]])[0][0]
        failures.equal(replies[0], wanted + PROMPT, "--user: a request answered")
        failures.equal((work / "N0CALL.ASK").stat().st_uid, uid, "--user: the entries' owner")
    finally:
        stop(listener)


def refused_at_start(setup, failures):
    """Set-ups the gateway refuses before it serves anyone, each with a message that names
    what to do; nothing is made in the working directory."""
    if not is_root():
        print("refusals at start: not checked (not root)")
        return
    uid, _ = nobody_ids()
    os.chmod(setup.scratch, 0o755)
    open_dir = setup.work_dir("world-writable")
    open_dir.chmod(0o777)
    group_dir = setup.work_dir("group-writable")
    group_dir.chmod(0o770)
    theirs = setup.work_dir("nobodys")
    os.chown(theirs, uid, -1)
    loose = setup.scratch / "loose"
    loose.mkdir()
    loose.chmod(0o777)
    below_loose = loose / "work"
    below_loose.mkdir()
    hidden = setup.scratch / "hidden"
    hidden.mkdir(mode=0o700)
    out_of_reach = hidden / "work"
    out_of_reach.mkdir()
    os.chown(out_of_reach, uid, -1)
    base = ["--program", setup.qeltra, "--once", "--call", "N0CALL", "C", "FN42"]
    cases = [
        ("root without --user", [], ["--dir", str(setup.work_dir("no-user"))], "--user"),
        ("a directory others can write", [], ["--user", "root", "--dir", str(open_dir)],
         "chmod go-w"),
        ("a directory its group can write", [], ["--user", "root", "--dir", str(group_dir)],
         "chmod go-w"),
        ("another user's directory", [], ["--user", "root", "--dir", str(theirs)], "chown"),
        ("below a folder others can write", [], ["--user", "root", "--dir", str(below_loose)],
         str(loose)),
        ("a user who is not root naming another", ["setpriv", f"--reuid={uid}",
                                                   f"--regid={uid}", "--clear-groups"],
         ["--user", "root", "--dir", str(theirs)], "only root"),
        ("a directory the user cannot reach", [], ["--user", NOBODY, "--dir", str(out_of_reach)],
         "cannot reach"),
        ("no such user", [], ["--user", "no-such-user-q", "--dir", str(theirs)], "no such user"),
    ]
    for what, prefix, args, hint in cases:
        run = subprocess.run([*prefix, setup.gateway, *args, *base], capture_output=True,
                             timeout=10)
        failures.check(run.returncode != 0 and run.stdout == b"",
                       f"{what}: served ({run.returncode}, {run.stdout!r})")
        failures.check(hint in run.stderr.decode(), f"{what}: says {run.stderr!r}")
    for directory in [open_dir, group_dir, theirs, below_loose]:
        failures.check(not any(p.name.startswith("N0CALL") for p in directory.iterdir()),
                       f"{directory.name}: files made")


def umask_checked(setup, failures):
    """A mask that lets others write, or that takes the gateway's own user's rights, is refused
    saying what it must keep, on the command line and in a file."""
    work = setup.work_dir("umask")
    conf = setup.scratch / "umask.conf"
    cases = [  # (mask, exit status, words)
        ("0", 2, "must keep 002"), ("020", 2, "must keep 002"), ("775", 2, "must keep 002"),
        ("777", 2, "none of 0700"), ("0102", 2, "none of 0700"), ("0402", 2, "none of 0700"),
        ("027", 0, "ready"), ("002", 0, "ready"), ("077", 0, "ready"),
    ]
    for mask, status, words in cases:
        for how, args in (("--umask", ["--umask", mask]), ("file", ["--config", str(conf)])):
            conf.write_text(f"umask = {mask}\n")
            run = subprocess.run([setup.gateway, *setup.settings(work), *args, "--check"],
                                 capture_output=True, timeout=10)
            said = (run.stdout + run.stderr).decode()
            failures.check(run.returncode == status and words in said,
                           f"umask {mask} by {how}: {run.returncode} {said!r}")


CASES = [
    ("device-name call signs", device_names),
    ("links planted, gateway as root", planted_links(as_owner=False)),
    ("links planted, gateway as the directory's owner", planted_links(as_owner=True)),
    ("--user switches user and groups", switches_user),
    ("root without --user and unsafe directories refused", refused_at_start),
    ("umask checked", umask_checked),
]
