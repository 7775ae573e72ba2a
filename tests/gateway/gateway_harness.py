# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end tests of qeltra-gateway share: the programs, fresh working directories,
direct runs of qeltra to compare with, the host lines of contrib/hosts, and a client that talks
to the gateway line by line over a socket with bounded waits."""

import os
import select
import shlex
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time
from pathlib import Path

PROMPT = b"BR> "
SKIP = 77
# How long a test waits for what the gateway does in a moment, or at a deadline of a second or
# two: far more than a slow machine needs, so that reaching it means the gateway held on (a
# wait that fails the case, never a measure of speed).
GIVE_UP = 20


class Skipped(Exception):
    """Raised by a case that cannot run on this machine (a tool, a permission or a user it
    needs is missing); the message says what is missing."""


class Setup:
    def __init__(self, argv):
        self.gateway = str(Path(argv[1]).resolve())
        self.qeltra = str(Path(argv[2]).resolve())
        self.source = Path(argv[3]).resolve()
        self.help_file = self.source / "docs" / "QELTRA.REP"
        self.scratch = Path(tempfile.mkdtemp(prefix="qeltra-gateway-test-"))
        # What runs a built program: nothing for a native build, wine for a Windows one.
        self.launcher = []

    def work_dir(self, name, help_file=True):
        """A fresh working directory, holding the example help file."""
        path = self.scratch / name
        path.mkdir()
        if help_file:
            shutil.copy(self.help_file, path / "QELTRA.REP")
        return path

    def settings(self, work):
        """The options that point an installed host line at this build; as root (the tests' own
        user here), staying root is said in words, as the gateway wants."""
        return ["--dir", str(work), "--program", self.qeltra, *self.as_root()]

    @staticmethod
    def as_root():
        return ["--user", "root"] if os.name == "posix" and os.geteuid() == 0 else []

    def host_line(self, name):
        """The argument vector after the program path of a contrib/hosts line, with the
        gateway built here in place of the installed one."""
        text = (self.source / "contrib" / "hosts" / name).read_text()
        line = next(l for l in text.splitlines() if "qeltra-gateway" in l and
                    not l.startswith((";", "#")))
        words = shlex.split(line)
        at = next(i for i, w in enumerate(words) if w.endswith("/qeltra-gateway"))
        return words[at + 2:] if words[at + 1] == "qeltra-gateway" else words[at + 1:]

    def unit_exec_start(self, name):
        for line in (self.source / "contrib" / "hosts" / name).read_text().splitlines():
            if line.startswith("ExecStart="):
                return shlex.split(line[len("ExecStart="):])[1:]
        raise AssertionError(f"{name} has no ExecStart")

    def direct_replies(self, key, requests, help_file=None):
        """KEY.OUT after each request, run straight in a fresh directory holding `help_file`
        (the example one by default): what a host that calls qeltra itself would relay.
        `requests` are word lists, the verb first."""
        work = Path(tempfile.mkdtemp(dir=self.scratch, prefix="direct-"))
        shutil.copy(help_file or self.help_file, work / "QELTRA.REP")
        replies = []
        for words in requests:
            argv = [self.qeltra, f"@{key}", f"[{key}]", "*" + (words[0] if words else "")]
            subprocess.run(self.launcher + argv + list(words[1:]), cwd=work, check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
            replies.append((work / f"{key}.OUT").read_bytes())
        return replies, work

    def share_with_other_users(self):
        """Lets a user the test switches to (--user, setpriv) reach the scratch folder and run
        the built programs, however private the build's own folder is (a clone in root's home,
        mode 0700): the scratch is opened for reading and searching, and the gateway and qeltra
        are copied into it, mode 0755; setup.gateway and setup.qeltra name the copies from then
        on. Nothing of the build's folders or the user's own is opened, and the gateway checks
        what it always checks. Skipped where a folder above the scratch keeps others out."""
        programs = self.scratch / "programs"
        if os.name != "posix" or programs.exists():
            return
        for folder in self.scratch.parents:
            if not folder.stat().st_mode & stat.S_IXOTH:
                raise Skipped(f"other users cannot reach {folder}, which holds the scratch "
                              f"folder {self.scratch} (TMPDIR names a private folder?)")
        self.scratch.chmod(0o755)
        programs.mkdir(mode=0o755)
        for name in ("gateway", "qeltra"):
            copy = programs / Path(getattr(self, name)).name
            shutil.copyfile(getattr(self, name), copy)
            copy.chmod(0o755)
            setattr(self, name, str(copy))

    def cleanup(self):
        shutil.rmtree(self.scratch, ignore_errors=True)


class Failures:
    def __init__(self):
        self.problems = []

    def check(self, condition, message):
        if not condition:
            self.problems.append(message)
        return condition

    def equal(self, got, wanted, what):
        return self.check(got == wanted, f"{what}:\n  got    {got!r}\n  wanted {wanted!r}")

    def finish(self, summary):
        for problem in self.problems:
            print("FAIL:", problem)
        if self.problems:
            return 1
        print(summary)
        return 0


def host_ends(reply, line_end):
    """A qeltra reply (CR LF lines) with the host's line ends."""
    return reply.replace(b"\r\n", line_end)


def install_fbb_wrapper(setup, work, path, extra=()):
    """contrib/hosts' FBB PG wrapper at `path`, pointed at this build and `work`, with the
    settings `extra` after those."""
    text = (setup.source / "contrib" / "hosts" / "fbb-pg-qeltra").read_text()
    path.write_text(text.replace("/usr/bin/qeltra-gateway --fbb",
                                 " ".join([setup.gateway, *setup.settings(work), *extra,
                                           "--fbb"])))
    path.chmod(0o755)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class LineClient:
    """A user at a node: sends a line, reads up to the next prompt (or the end), never waiting
    longer than `limit` seconds for anything."""

    def __init__(self, sock, limit=10.0):
        self.sock = sock
        self.sock.settimeout(limit)
        self.pending = b""

    def read_until(self, marker):
        """Up to and with `marker`, or the first of a tuple of markers to arrive."""
        markers = marker if isinstance(marker, tuple) else (marker,)
        while not any(m in self.pending for m in markers):
            chunk = self.sock.recv(65536)
            if not chunk:
                text, self.pending = self.pending, b""
                return text
            self.pending += chunk
        at = min(self.pending.index(m) + len(m) for m in markers if m in self.pending)
        text, self.pending = self.pending[:at], self.pending[at:]
        return text

    def read_to_end(self):
        text = self.pending
        self.pending = b""
        while True:
            chunk = self.sock.recv(65536)
            if not chunk:
                return text
            text += chunk

    def ask(self, line, end=b"\r\n"):
        self.sock.sendall(line + end)
        return self.read_until(PROMPT)


def start_listener(setup, work, extra=()):
    """The gateway's own listener on a free loopback port; returns the process and the port it
    reports. Its log is read unbuffered, so that log_until sees every byte that came."""
    process = subprocess.Popen([setup.gateway, "--listen", "127.0.0.1:0", *setup.settings(work),
                                *extra], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               bufsize=0)
    line = process.stderr.readline().decode()
    if "listening on 127.0.0.1:" not in line:
        process.kill()
        raise AssertionError(f"the listener said {line!r}")
    return process, int(line.rsplit(":", 1)[1])


# The gateway logs the first of a burst of refusals or failures at once, and the rest as one
# count for each window of this many seconds.
BURST_WINDOW = 10


def most_burst_lines(base, lasted):
    """The most log lines a burst that lasted `lasted` seconds may leave: `base` for one within
    a window, and one more for every further window it lasted on a slow machine."""
    return base + int(lasted // BURST_WINDOW)


def log_until(process, text, limit=GIVE_UP):
    """What the process (started with an unbuffered standard error) logs from now on, up to and
    past the first `text`; all that came when it ends first, or when `text` has not come after
    `limit` seconds."""
    log, give_up = b"", time.monotonic() + limit
    while text not in log and time.monotonic() < give_up:
        if select.select([process.stderr], [], [], max(0.0, give_up - time.monotonic()))[0]:
            chunk = os.read(process.stderr.fileno(), 4096)
            if not chunk:
                break
            log += chunk
    return log


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def connect(port, attempts=50):
    for _ in range(attempts):
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=5)
        except OSError:
            time.sleep(0.1)
    raise AssertionError(f"nothing listens on port {port}")


def skip(reason):
    print("skipped:", reason)
    sys.exit(SKIP)


def needs_root(what):
    """Skips a case that only root can run: one that switches users or makes namespaces."""
    if os.name != "posix" or os.geteuid() != 0:
        raise Skipped(f"{what} needs root")


def namespace_refusal(flag, *command):
    """Why `unshare FLAG COMMAND...` (`true` by default) cannot run here, or None when it can:
    unshare or the command is not installed, or this process may not make the namespace (a
    container without the privilege, say)."""
    argv = ["unshare", flag, *(command or ["true"])]
    for tool in (argv[0], argv[2]):
        if not shutil.which(tool):
            return f"{tool} is not on PATH, and the case runs `{' '.join(argv)}`"
    run = subprocess.run(argv, capture_output=True, timeout=20, check=False)
    if run.returncode != 0:
        said = run.stderr.decode(errors="replace").strip().splitlines()
        return (f"`{' '.join(argv)}` is not permitted here: " +
                (said[-1] if said else f"status {run.returncode}"))
    return None


# A whole session as a user types it: the bearing worksheet (M, four lines, Y), a locator each
# way, the help file; with and without BR, in both cases.
SESSION = [b"BR M", b"br 1 40 30 0 N", b"2 74 0 0 W", b"BR 3 51 30 0 N", b"Br 4 0 7 0 w",
           b"BR Y", b"l 42 21.5 71 3.7", b"BR C FN42LI", b"BR H"]


def session_requests():
    """The words qeltra gets for each line of SESSION."""
    requests = []
    for line in SESSION:
        words = line.decode().split()
        requests.append(words[1:] if words[0].upper() == "BR" else words)
    return requests


class ProcessClient(LineClient):
    """A real client program (telnet, socat) between the test and the gateway: lines go to its
    standard input, the gateway's text comes from its standard output."""

    def __init__(self, argv, limit=10.0):
        self.process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.limit = limit
        self.pending = b""
        self.sock = self

    def settimeout(self, _limit):
        pass

    def sendall(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def recv(self, size):
        ready, _, _ = select.select([self.process.stdout], [], [], self.limit)
        if not ready:
            raise TimeoutError("the client gave nothing for %s s" % self.limit)
        return os.read(self.process.stdout.fileno(), size)

    def close(self):
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def check_session(failures, client, setup, key, what, first_line=b"", line_end=b"\r\n",
                  shown_end=None):
    """Runs SESSION and BYE through `client` and compares every reply with a direct run.
    Lines are sent ending in `line_end`; the replies come with `shown_end` (the same unless the
    client converts them)."""
    shown_end = shown_end or line_end
    banner = client.read_until(PROMPT) if not first_line else client.ask(first_line, line_end)
    failures.check(banner.startswith(b"Qeltra: bearing") and banner.endswith(PROMPT),
                   f"{what}: banner {banner!r}")
    wanted, _ = setup.direct_replies(key, session_requests())
    for line, reply in zip(SESSION, wanted):
        got = client.ask(line, line_end)
        failures.equal(got, host_ends(reply, shown_end) + PROMPT, f"{what}: reply to {line!r}")
    client.sock.sendall(b"BYE" + line_end)
    failures.equal(client.read_to_end(), b"73, goodbye." + shown_end, f"{what}: BYE")
