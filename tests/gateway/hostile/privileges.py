# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: privileges, planted links and call signs that name devices.

The cases that switch users need root (this machine's tests run as root) and the user nobody;
elsewhere they are skipped, saying why."""

import os
import re
import select
import shutil
import signal
import subprocess
from pathlib import Path

from gateway_harness import (PROMPT, LineClient, Skipped, connect, namespace_refusal, needs_root,
                             start_listener, stop)

NOBODY = "nobody"
# The user the package makes: root with no user named serves as it, where the system has it.
PACKAGE_USER = "qeltra"
NOT_A_CALL_SIGN = b"Sorry, that is not a call sign this service can take.\r\n"
APOLOGY = b"Sorry, Qeltra cannot answer just now; the sysop has been told.\r\n"
NOT_AVAILABLE = b"Sorry, this service is not available now; the sysop has been told.\r\n"
SECRET = b"root's own line\n"


def nobody_ids():
    import pwd
    try:
        entry = pwd.getpwnam(NOBODY)
    except KeyError:
        raise Skipped(f"there is no user {NOBODY} to switch to") from None
    return entry.pw_uid, entry.pw_gid


def package_user_as(setup, ids):
    """A command prefix that runs a command in a mount namespace of its own whose /etc/passwd and
    /etc/group hold the package's user with `ids` (uid, gid), or lack it when `ids` is None,
    whatever this system's own files say."""
    needs_root("a user file of the case's own")
    refusal = namespace_refusal("--mount")
    if refusal:
        raise Skipped(refusal)
    tag = "with" if ids else "without"
    files = []
    for name, entry in (("passwd", ids and f"{PACKAGE_USER}:x:{ids[0]}:{ids[1]}:Qeltra "
                                           "gateway:/nonexistent:/usr/sbin/nologin"),
                        ("group", ids and f"{PACKAGE_USER}:x:{ids[1]}:")):
        kept = [line for line in Path(f"/etc/{name}").read_text().splitlines()
                if not line.startswith(PACKAGE_USER + ":")]
        path = setup.scratch / f"{name}-{tag}-package-user"
        path.write_text("\n".join(kept + ([entry] if entry else [])) + "\n")
        files.append(str(path))
    script = 'mount --bind "$1" /etc/passwd && mount --bind "$2" /etc/group && shift 2 && exec "$@"'
    return ["unshare", "--mount", "sh", "-c", script, "sh", *files]



def listener_as(setup, work, user):
    """The listener started as root and told to become `user`, in `work` made that user's."""
    uid, gid = nobody_ids()
    setup.share_with_other_users()  # so that the user reaches its directory and qeltra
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
        # The listener turns a call sign away as it reads it, before anything is spent on the
        # connection: nothing is made for it, let alone named after it.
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
        needs_root(f"links {what}")
        work = setup.work_dir(f"links-{what.replace(' ', '-')}")
        listener, port = (listener_as(setup, work, NOBODY) if as_owner
                          else start_listener(setup, work))  # --user root
        try:
            linked_files(setup, failures, work, port, what, help_readable=not as_owner)
        finally:
            stop(listener)
        # qeltra itself ran and failed (the apology alone would come from a qeltra the user
        # cannot run, which writes no ERROR.LOG to hold off).
        log = listener.stderr.read().decode()
        failures.check(re.search(r"qeltra exited with status 1\b", log), f"{what}: log {log!r}")
    return case


def switches_user(setup, failures):
    """--user: every user and group id and the group list are the user's, and runs answer."""
    needs_root("--user")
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
    needs_root("refusals at start")
    uid, _ = nobody_ids()
    setup.share_with_other_users()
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
    # The user is told in one line when the directory is refused, and in another when the
    # gateway does not start at all.
    sorry = APOLOGY.replace(b"\r\n", b"\n")
    unavailable = NOT_AVAILABLE.replace(b"\r\n", b"\n")
    cases = [
        ("root without --user, no package user", package_user_as(setup, None),
         ["--dir", str(setup.work_dir("no-user"))], "--user", unavailable),
        ("a directory others can write", [], ["--user", "root", "--dir", str(open_dir)],
         "chmod go-w", sorry),
        ("a directory its group can write", [], ["--user", "root", "--dir", str(group_dir)],
         "chmod go-w", sorry),
        ("another user's directory", [], ["--user", "root", "--dir", str(theirs)], "chown",
         sorry),
        ("below a folder others can write", [], ["--user", "root", "--dir", str(below_loose)],
         str(loose), sorry),
        ("a user who is not root naming another", ["setpriv", f"--reuid={uid}",
                                                   f"--regid={uid}", "--clear-groups"],
         ["--user", "root", "--dir", str(theirs)], "only root", unavailable),
        ("a directory the user cannot reach", [], ["--user", NOBODY, "--dir", str(out_of_reach)],
         "cannot reach", sorry),
        ("no such user", [], ["--user", "no-such-user-q", "--dir", str(theirs)], "no such user",
         unavailable),
    ]
    for what, prefix, args, hint, told in cases:
        if prefix and not shutil.which(prefix[0]):
            print(f"{what}: not checked ({prefix[0]} is not on PATH)")
            continue
        run = subprocess.run([*prefix, setup.gateway, *args, *base], capture_output=True,
                             timeout=10)
        failures.check(run.returncode != 0 and run.stdout == told,
                       f"{what}: served ({run.returncode}, {run.stdout!r})")
        failures.check(hint in run.stderr.decode(), f"{what}: says {run.stderr!r}")
    for directory in [open_dir, group_dir, theirs, below_loose]:
        failures.check(not any(p.name.startswith("N0CALL") for p in directory.iterdir()),
                       f"{directory.name}: files made")


def as_other_user(action):
    """`action` done by another local user (nobody), in a child process of its own."""
    uid, gid = nobody_ids()
    child = os.fork()
    if child == 0:
        status = 1
        try:
            os.setgroups([])
            os.setgid(gid)
            os.setuid(uid)
            action()
            status = 0
        finally:
            os._exit(status)
    _, status = os.waitpid(child, 0)
    if status != 0:
        raise AssertionError("the other user's step failed")


def logged_listener(setup, args):
    """The listener with `args`, its log unbuffered so that it can be read a line at a time as
    it comes; the process and its port."""
    process = subprocess.Popen([setup.gateway, "--listen", "127.0.0.1:0", "--program",
                                setup.qeltra, *setup.as_root(), *args],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, bufsize=0)
    try:
        return process, int(read_log_until(process, "listening on")[-1].rsplit(":", 1)[1])
    except AssertionError:
        stop(process)
        raise


def read_log_until(process, words, limit=10.0):
    """The lines of a logged_listener's log up to the first that holds `words`, waiting `limit`
    seconds at the most for each."""
    lines = []
    while not lines or words not in lines[-1]:
        ready, _, _ = select.select([process.stderr], [], [], limit)
        line = process.stderr.readline().decode() if ready else ""
        if not line:
            raise AssertionError(f"the log has no {words!r} after {lines!r}")
        lines.append(line)
    return lines


def refused_session(failures, listener, port, what):
    """A session asking BR H that the directory check turns away: the one line to the user,
    the reason in the log, and no session started."""
    with connect(port) as sock:
        client = LineClient(sock)
        sock.sendall(b"G4ABC\r\nBR H\r\nBYE\r\n")
        said = client.read_to_end()
    failures.equal(said, APOLOGY, f"{what}: the user is told")
    log = read_log_until(listener, "G4ABC: refusing the working directory")
    failures.check(not any("G4ABC: session started" in line for line in log),
                   f"{what}: a refused session starts none: {log!r}")


def directory_checked_per_session(setup, failures):
    """The working directory checked at every session, as it is then: one missing at the start
    and made by another local user, or one a SIGHUP names, holding a help file linked to a file
    only the gateway's user may read, is refused with a line to the user."""
    needs_root("directory per session")
    setup.share_with_other_users()
    secret = root_file(setup, "secret-per-session")
    shared = setup.scratch / "shared"  # like /tmp: anyone may make a folder in it
    shared.mkdir()
    shared.chmod(0o1777)
    later = shared / "work"

    def plant():
        later.mkdir()
        later.chmod(0o777)
        (later / "QELTRA.REP").symlink_to(secret)
    listener, port = logged_listener(setup, ["--dir", str(later)])
    try:
        read_log_until(listener, "does not exist")
        as_other_user(plant)
        refused_session(failures, listener, port, "made later by another user")
    finally:
        stop(listener)

    good = setup.work_dir("before-sighup")
    named = setup.work_dir("named-on-sighup", help_file=False)
    named.chmod(0o777)
    as_other_user(lambda: (named / "QELTRA.REP").symlink_to(secret))
    config = setup.scratch / "per-session.conf"
    config.write_text(f"dir = {good}\n")
    # The directory from the file alone: a --dir on the command line would win over it.
    listener, port = logged_listener(setup, ["--config", str(config)])
    try:
        config.write_text(f"dir = {named}\n")
        listener.send_signal(signal.SIGHUP)
        read_log_until(listener, "read the settings again")
        refused_session(failures, listener, port, "named on SIGHUP")
    finally:
        stop(listener)


def directory_through_others_folder(setup, failures):
    """A --dir that is a link to a directory of the gateway's user inside another user's
    folder, who can swap the directory at any moment for one of their own with the help file
    linked to a file only the gateway's user may read: refused in every mode, with a line to
    the user, before the swap and after it."""
    needs_root("directory through a link")
    setup.share_with_other_users()
    uid, gid = nobody_ids()
    secret = root_file(setup, "secret-link")
    theirs = setup.scratch / "theirs"
    theirs.mkdir()
    os.chown(theirs, uid, gid)
    setup.work_dir("theirs/work")  # root's, as the gateway wants
    link = setup.scratch / "link"
    link.symlink_to(theirs / "work")
    settings = ["--dir", str(link), "--program", setup.qeltra, *setup.as_root()]
    lf = APOLOGY.replace(b"\r\n", b"\n")
    cases = [  # (mode, arguments, standard input, what the user is told)
        ("stdio", [], b"G4ABC\r\nBR H\r\nBYE\r\n", APOLOGY),
        ("ax25", ["--ax25", "G4ABC"], b"BR H\rBYE\r", APOLOGY.replace(b"\r\n", b"\r")),
        ("once", ["--once", "--call", "G4ABC", "H"], b"", lf),
        ("fbb first call", ["--fbb", "G4ABC", "0", "0", "0"], b"", lf),
        ("fbb", ["--fbb", "G4ABC", "1", "0", "0", "BR", "H"], b"", lf),
    ]
    for mode, args, given, told in cases:
        run = subprocess.run([setup.gateway, *settings, *args], input=given,
                             capture_output=True, timeout=10)
        failures.equal(run.stdout, told, f"link, {mode}: the user is told")
        failures.check(run.stderr.decode().count("refusing the working directory") == 1 and
                       str(theirs) in run.stderr.decode(),
                       f"link, {mode}: the log says why once: {run.stderr!r}")

    def swap():
        (theirs / "work").rename(theirs / "was")
        (theirs / "work").mkdir(mode=0o755)
        (theirs / "work" / "QELTRA.REP").symlink_to(secret)
    listener, port = logged_listener(setup, ["--dir", str(link)])
    try:
        as_other_user(swap)
        refused_session(failures, listener, port, "link, listen")
    finally:
        stop(listener)


def config_file_trust(setup, failures):
    """A configuration file another user could have written (theirs, open to writing, or in a
    folder of theirs, directly or through a link) is refused, naming the file and the fault:
    at the start nothing runs, on SIGHUP the settings stay. The same file in root's keeping is
    obeyed, so the refusals are the file's doing."""
    needs_root("configuration file trust")
    uid, gid = nobody_ids()
    work = setup.work_dir("config-trust")
    marker = setup.scratch / "ran-as-root"
    program = setup.scratch / "not-qeltra"
    program.write_text(f"#!/bin/sh\ntouch {marker}\n")
    program.chmod(0o755)
    text = f"user = root\nprogram = {program}\ndir = {work}\n"

    def folder(name, mode=0o755, owner=0):
        path = setup.scratch / name
        path.mkdir()
        path.chmod(mode)
        os.chown(path, owner, owner and gid)
        return path

    def config(where, mode=0o644, owner=0):
        path = where / "gateway.conf"
        path.write_text(text)
        path.chmod(mode)
        os.chown(path, owner, owner and gid)
        return path
    nobodys = folder("nobodys-folder", owner=uid)
    link = setup.scratch / "linked.conf"
    link.symlink_to(config(nobodys))
    cases = [  # (what, file, words the refusal holds; None: obeyed)
        ("another user's", config(folder("a"), owner=uid), "belongs to nobody"),
        ("group-writable", config(folder("b"), mode=0o664), "group or others can write"),
        ("world-writable", config(folder("c"), mode=0o646), "group or others can write"),
        ("in another user's folder", config(nobodys), f"the folder {nobodys}"),
        ("in a folder anyone may write", config(folder("d", 0o777)), "writable by others"),
        ("a link into another user's folder", link, f"the folder {nobodys}"),
        ("root's", config(folder("e")), None),
    ]
    for what, path, words in cases:
        if marker.exists():
            marker.unlink()
        run = subprocess.run([setup.gateway, "--config", str(path), "--once", "--call", "G4ABC",
                              "C", "FN42"], capture_output=True, timeout=10)
        said = run.stderr.decode()
        if words is None:
            failures.check(marker.exists(), f"config {what}: not obeyed: {said!r}")
            continue
        failures.check(run.returncode == 2 and "configuration file" in said and
                       str(path) in said and words in said,
                       f"config {what}: {run.returncode} {said!r}")
        failures.check(not marker.exists(), f"config {what}: its program ran")

    path = config(folder("sighup"))
    path.write_text(f"dir = {work}\n")
    listener, port = logged_listener(setup, ["--config", str(path)])
    try:
        path.write_text("dir = /nonexistent\n")
        os.chown(path, uid, gid)
        listener.send_signal(signal.SIGHUP)
        log = read_log_until(listener, "kept the settings as they were")
        failures.check("belongs to nobody" in log[-1], f"config on SIGHUP: {log!r}")
        replies = session(port, "G4ABC", [b"BR C FN42LI"])
        wanted = setup.direct_replies("G4ABC", [["C", "FN42LI"]])[0][0]
        failures.equal(replies[0], wanted + PROMPT, "config on SIGHUP: the old settings kept")
    finally:
        stop(listener)


def umask_and_lock_folder(setup, failures):
    """A mask that lets others write, or that takes the gateway's own user's rights, is refused
    saying what it must keep, on the command line and in a file; a lock folder an earlier run
    left without its owner's rights is given them back, one that is not the user's private
    folder is named by --check and turns sessions away."""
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
    needs_root("lock folder modes")
    uid, gid = nobody_ids()
    setup.share_with_other_users()
    os.chown(work, uid, gid)
    locks = work / ".qeltra-locks"
    locks.mkdir(mode=0o700)
    os.chown(locks, uid, gid)
    locks.chmod(0)  # as a run under umask 777 leaves it
    once = [setup.gateway, "--dir", str(work), "--program", setup.qeltra, "--user", NOBODY,
            "--once", "--call", "G4ABC", "C", "FN42LI"]
    run = subprocess.run(once, capture_output=True, timeout=10)
    wanted = setup.direct_replies("G4ABC", [["C", "FN42LI"]])[0][0].replace(b"\r\n", b"\n")
    failures.equal(run.stdout, wanted, f"a lock folder of mode 000: answered ({run.stderr!r})")
    failures.equal(oct(locks.stat().st_mode & 0o777), oct(0o700), "the lock folder's mode")
    os.chown(locks, 0, 0)  # no longer the gateway user's
    check = subprocess.run(once[:7] + ["--check"], capture_output=True,
                           timeout=10)
    failures.check(check.returncode == 1 and str(locks) in check.stdout.decode() and
                   b"ready" not in check.stdout,
                   f"a lock folder of root's: --check {check.returncode} {check.stdout!r}")
    run = subprocess.run(once, capture_output=True, timeout=10)
    failures.check(run.stdout == APOLOGY.replace(b"\r\n", b"\n") and str(locks) in
                   run.stderr.decode(), f"a lock folder of root's: {run.stdout!r} {run.stderr!r}")


def check_as_sessions_would(setup, failures):
    """--check refuses what every session would: directories open to writing or not the
    gateway user's (checked as the --user it switches to), a QELTRA.CFG line qeltra does not
    use, root without a user; it says ready for a sound set-up only."""
    needs_root("--check as sessions")
    uid, gid = nobody_ids()
    setup.share_with_other_users()
    open_dir = setup.work_dir("check-open")
    open_dir.chmod(0o777)
    group_dir = setup.work_dir("check-group")
    group_dir.chmod(0o770)
    nobodys = setup.work_dir("check-nobodys")
    os.chown(nobodys, uid, gid)
    roots = setup.work_dir("check-roots")
    misspelt = setup.work_dir("check-misspelt")
    (misspelt / "QELTRA.CFG").write_text("grid-verbs = yes\ngrid-verb = yes\n")
    sound = setup.work_dir("check-sound")
    (sound / "QELTRA.CFG").write_text("grid-verbs = yes\n")
    cases = [  # (what, --user, directory, status, words --check prints)
        ("others can write", "root", open_dir, 1, "chmod go-w"),
        ("its group can write", "root", group_dir, 1, "chmod go-w"),
        ("another user's", "root", nobodys, 1, "chown"),
        ("root's, for the user nobody", NOBODY, roots, 1, "chown"),
        ("a misspelt setting", "root", misspelt, 1, "line 2: no setting of that name"),
        ("root without a user or the package's", None, sound, 1, "refusing to serve as root"),
        ("sound", "root", sound, 0, "ready: "),
        ("sound, the user's", NOBODY, nobodys, 0, "ready: "),
    ]
    for what, user, directory, status, words in cases:
        # With no user named, the system has no package's user to serve as.
        prefix = [] if user else package_user_as(setup, None)
        run = subprocess.run([*prefix, setup.gateway, "--dir", str(directory), "--program",
                              setup.qeltra, *(["--user", user] if user else []), "--check"],
                             capture_output=True, timeout=10)
        said = run.stdout.decode()
        failures.check(run.returncode == status and words in said and
                       (status == 0) == ("ready: " in said),
                       f"--check {what}: {run.returncode} {said!r} {run.stderr!r}")


CASES = [
    ("device-name call signs", device_names),
    ("links planted, gateway as root", planted_links(as_owner=False)),
    ("links planted, gateway as the directory's owner", planted_links(as_owner=True)),
    ("--user switches user and groups", switches_user),
    ("root without --user and unsafe directories refused", refused_at_start),
    ("working directory checked per session: made later, named on SIGHUP",
     directory_checked_per_session),
    ("working directory through another user's folder refused in every mode",
     directory_through_others_folder),
    ("configuration file another user could write refused", config_file_trust),
    ("umask checked, lock folder mended or named", umask_and_lock_folder),
    ("--check refuses what sessions would", check_as_sessions_would),
]
