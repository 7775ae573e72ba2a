# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile-peer cases: logging_and_config. The log a sysop reads (who, when, from where, what,
how long), the checks at start, the configuration file a careless set-up could hand the
gateway, and a listener that only a decision opens to the network."""

import os
import re
import shutil
import signal
import socket
import subprocess
import time

from gateway_harness import (GIVE_UP, PROMPT, LineClient, Skipped, connect, log_until,
                             namespace_refusal, needs_root, start_listener, stop)

STAMP = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ qeltra-gateway: "
IDLE_GOODBYE = b"No input for 1 s: goodbye."


def run_gateway(setup, args, data=b"", timeout=10):
    """The gateway with `args`; as root (the tests' own user here) staying root is said in
    words, as the gateway wants, unless the args name a user or read a log."""
    if "--user" not in args and "--stats" not in args:
        args = [*args, *setup.as_root()]
    return subprocess.run([setup.gateway, *args], input=data, capture_output=True,
                          timeout=timeout)


def read_to_goodbye(client):
    """What the gateway sends until it closes, or until it has sent nothing more for the
    client's limit."""
    text, client.pending = client.pending, b""
    try:
        while chunk := client.sock.recv(65536):
            text += chunk
    except socket.timeout:
        pass
    return text


def idle_after(setup, work, config, failures, what):
    """A session through `config` whose timeout is 1 s: the idle goodbye comes by itself, and
    names the 1 s."""
    listener, port = start_listener(setup, work, ["--config", str(config)])
    try:
        # With the default timeout of 600 s instead, the client's wait ends first: no goodbye.
        client = LineClient(connect(port), limit=GIVE_UP)
        client.sock.sendall(b"G4ABC\r\n")
        client.read_until(PROMPT)
        failures.check(IDLE_GOODBYE in read_to_goodbye(client),
                       f"{what}: the file's timeout of 1 s was not taken")
        client.sock.close()
    finally:
        stop(listener)


def config_files(setup, failures):
    """Each file a careless set-up could name: refused at once with a message that says why, or
    read with its value taken."""
    work = setup.work_dir("config")
    big = work.parent / "big.conf"
    big.write_bytes(b"# padding\n" * 7000)
    long_line = work.parent / "long-line.conf"
    long_line.write_bytes(b"# " + b"x" * 1100 + b"\ntimeout = 5\n")
    cases = [  # (name, file or bytes, exit status, words the message holds)
        ("a directory", work.parent, 2, "not a regular file"),
        ("/dev/zero", "/dev/zero", 2, "not a regular file"),
        ("over 64 KiB", big, 2, "larger than 64 KiB"),
        ("a line over 1 KiB", long_line, 2, ":1: line longer than 1024 bytes"),
        ("a NUL byte", b"timeout = 5\0\n", 2, "holds a NUL byte"),
        ("a trailing comment", b"timeout = 60 # one minute\n", 0, ""),
        ("a byte-order mark", b"\xef\xbb\xbftimeout = 60\n", 0, ""),
        ("a '#' inside a value", b"timeout = 60#s\n", 2, ":1: timeout must be"),
    ]
    for name, content, status, words in cases:
        path = content
        if isinstance(content, bytes):
            path = work.parent / "case.conf"
            path.write_bytes(content)
        run = run_gateway(setup, ["--config", str(path), *setup.settings(work), "--check"])
        message = run.stderr.decode(errors="replace")
        failures.check(run.returncode == status and words in message,
                       f"config {name}: status {run.returncode}, {message!r}")
    for name, content in (("trailing comment", b"timeout = 1 # one second\n"),
                          ("byte-order mark", b"\xef\xbb\xbftimeout = 1\n")):
        path = work.parent / "taken.conf"
        path.write_bytes(content)
        idle_after(setup, work, path, failures, f"config {name}")


def default_config_file(setup, failures):
    """/etc/qeltra-gateway.conf is read when present, --config names another instead. Shown in
    a mount namespace of its own whose /etc holds the file, so the machine's /etc stays as it
    is; root only."""
    needs_root("the default configuration file (a mount namespace of its own)")
    etc = setup.scratch / "etc"
    etc.mkdir()
    refusal = namespace_refusal("--mount", "mount", "--bind", str(etc), str(etc))
    if refusal:
        raise Skipped(refusal)
    # What the program and the switch to a user read of /etc.
    for name in ("ld.so.cache", "passwd", "group", "nsswitch.conf"):
        if os.path.exists("/etc/" + name):
            shutil.copy("/etc/" + name, etc)
    (etc / "qeltra-gateway.conf").write_text("dir = /nonexistent/from-the-default\n")
    other = setup.scratch / "other.conf"
    other.write_text("# nothing set\n")
    work = setup.work_dir("default-config")
    script = ('mount --bind "$0" /etc && "$1" --check --user root --program "$2"; echo "status $?";'
              ' "$1" --config "$3" --check --user root --program "$2" --dir "$4";'
              ' echo "status $?"')
    run = subprocess.run(["unshare", "--mount", "sh", "-c", script, str(etc), setup.gateway,
                          setup.qeltra, str(other), str(work)], capture_output=True, timeout=20)
    text = run.stdout.decode()
    failures.check("/nonexistent/from-the-default does not exist" in text and "status 1" in text,
                   f"default config: not read: {text!r} {run.stderr!r}")
    failures.check("ready: " in text and "status 0" in text, f"--config instead: {text!r}")


def config_reread_on_sighup(setup, failures):
    """SIGHUP makes the listener read its file again: a good file's values take effect for the
    next session, a broken one is logged and the old values stay."""
    work = setup.work_dir("sighup")
    config = work.parent / "sighup.conf"
    config.write_text("timeout = 600\n")
    listener, port = start_listener(setup, work, ["--config", str(config)])
    log = b""
    try:
        config.write_text("timeout = 1\n")
        listener.send_signal(signal.SIGHUP)
        log += log_until(listener, b"read the settings again")
        client = LineClient(connect(port), limit=GIVE_UP)
        client.sock.sendall(b"G4ABC\r\n")
        client.read_until(PROMPT)
        failures.check(IDLE_GOODBYE in read_to_goodbye(client),
                       "sighup: the new timeout not taken")
        client.sock.close()
        config.write_text("timeout = soon\n")
        listener.send_signal(signal.SIGHUP)
        log += log_until(listener, b"kept the settings as they were")
        client = LineClient(connect(port), limit=GIVE_UP)
        client.sock.sendall(b"G4ABC\r\n")
        failures.check(client.read_until(PROMPT).endswith(PROMPT), "sighup: a broken file ends it")
        failures.check(IDLE_GOODBYE in read_to_goodbye(client), "sighup: the old values not kept")
        client.sock.close()
    finally:
        stop(listener)
    log = (log + listener.stderr.read()).decode()
    failures.check("read the settings again" in log and
                   "kept the settings as they were:" in log and "timeout must be" in log,
                   f"sighup: log {log!r}")
    failures.check("as they were: qeltra-gateway:" not in log, f"sighup: prefix twice: {log!r}")


def options_after_once(setup, failures):
    work = setup.work_dir("once-options")
    run = run_gateway(setup, [*setup.settings(work), "--once", "--call", "G4ABC", "--program",
                              "/bin/echo"])
    failures.check(b'warning: "--program" after --once is a word of the request' in run.stderr,
                   f"once: no warning: {run.stderr!r}")
    failures.check(b"Enter BR M" in run.stdout, f"once: not the menu: {run.stdout[:60]!r}")


def listen_beyond_loopback(setup, failures):
    """--listen on an address others can reach needs --allow-remote; loopback does not."""
    work = setup.work_dir("remote")
    for address in ("0.0.0.0:0", "[::]:0", "192.0.2.1:0", "[::ffff:10.0.0.1]:0"):
        run = run_gateway(setup, ["--listen", address, *setup.settings(work)], timeout=5)
        failures.check(run.returncode == 2 and b"--allow-remote" in run.stderr and
                       b"claim any call sign" in run.stderr,
                       f"remote {address}: {run.returncode} {run.stderr!r}")
    for address, shown in (("127.0.0.2:0", "127.0.0.2:"), ("0.0.0.0:0", "0.0.0.0:"),
                           ("[::1]:0", "[::1]:"), ("[::ffff:127.0.0.1]:0", "[::ffff:127.0.0.1]:")):
        extra = ["--allow-remote"] if address == "0.0.0.0:0" else []
        process = subprocess.Popen([setup.gateway, "--listen", address, *setup.settings(work),
                                    *extra], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        line = process.stderr.readline().decode()
        failures.check(f"listening on {shown}" in line, f"listen {address}: {line!r}")
        stop(process)


def session_log(setup, failures):
    """The listener's log: time stamps, the peer, the call sign, each request's verb, outcome
    and duration, the session's end; refusals name the call sign, cut and escaped, and the
    peer."""
    work = setup.work_dir("log")
    listener, port = start_listener(setup, work)
    try:
        sock = connect(port)
        client = LineClient(sock)
        peer = "127.0.0.1:%d" % sock.getsockname()[1]
        client.ask(b"G4ABC")
        client.ask(b"BR C FN42")
        client.ask(b"BR \x07XYZ\x80 1")
        sock.sendall(b"BYE\r\n")
        client.read_to_end()
        sock.close()
        time.sleep(0.5)
    finally:
        stop(listener)
    # Each refusal in a directory of its own: in one, the second of a burst would only be
    # counted (refused_call_signs_once_a_burst).
    for n, (call, shown) in enumerate(((b"CO\x1bN" + b"x" * 40,
                                        r' "CO\\x1BNxxxxxxxxxxxx"\.\.\. \(44 bytes\)'),
                                       (b"x" * 100000, r": a line over 256 bytes"))):
        refused, refused_port = start_listener(setup, setup.work_dir("log-refused-%d" % n))
        try:
            bad = connect(refused_port)
            pattern = (STAMP + "refused the call sign" + shown + " from " +
                       re.escape("127.0.0.1:%d" % bad.getsockname()[1]) + "$")
            try:
                bad.sendall(call + b"\r\n")
                LineClient(bad).read_to_end()
            except OSError:
                pass  # the gateway may close before it has read all of a long line
            bad.close()
            time.sleep(0.5)
        finally:
            stop(refused)
        text = refused.stderr.read().decode()
        failures.check(re.search(pattern, text, re.M), f"log: no line {pattern!r} in {text!r}")
    log = listener.stderr.read().decode()
    wanted = [STAMP + "G4ABC: session started from " + re.escape(peer) + "$",
              STAMP + r'G4ABC: request "C": ok in \d+\.\d{3} s from ' + re.escape(peer) + "$",
              STAMP + r'G4ABC: request "\\x07XYZ\\x80": \w+ in \d+\.\d{3} s from ' +
              re.escape(peer) + "$",
              STAMP + r"G4ABC: session ended after 2 requests in \d+\.\d{3} s from " +
              re.escape(peer) + "$"]
    for pattern in wanted:
        failures.check(re.search(pattern, log, re.M), f"log: no line {pattern!r} in {log!r}")


def peer_of_inetd_session(setup, failures):
    """A session inetd or systemd starts on a TCP socket: the peer comes from the socket."""
    work = setup.work_dir("inetd-log")
    with socket.socket() as server:
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        user = socket.create_connection(server.getsockname(), timeout=5)
        accepted, _ = server.accept()
        gateway = subprocess.Popen([setup.gateway, *setup.settings(work)], stdin=accepted,
                                   stdout=accepted, stderr=subprocess.PIPE)
        accepted.close()
        client = LineClient(user)
        client.ask(b"G4ABC")
        user.sendall(b"BYE\r\n")
        client.read_to_end()
        user.close()
        _, log = gateway.communicate(timeout=10)
    peer = "127.0.0.1:%d" % user_port(log)
    failures.check(f"G4ABC: session started from {peer}" in log.decode(), f"inetd log {log!r}")


# Run by `unshare --mount sh -c`: a /dev of its own holding /dev/null and, when a socket is
# named, /dev/log leading to it; then the gateway. The machine's /dev stays as it is.
FRESH_DEV = ('set -e; null="$0"; log="$1"; shift; mount --bind /dev/null "$null";'
             ' mount -t tmpfs -o mode=0755 qeltra-test-dev /dev; touch /dev/null;'
             ' mount --bind "$null" /dev/null; if [ -n "$log" ]; then ln -s "$log" /dev/log; fi;'
             ' exec "$@"')


def read_all(sock, limit=10):
    sock.settimeout(limit)
    data = b""
    try:
        while chunk := sock.recv(65536):
            data += chunk
    except socket.timeout:
        pass
    return data


def inetd_session_log(setup, work, apart, system_log=None):
    """A session inetd starts (the connection on standard input and output) in a /dev of its
    own, standard error a socket of its own when `apart` (as systemd's journal stream is), else
    the connection itself; /dev/log is `system_log` or missing. What the user read and what
    came on the socket of standard error."""
    (setup.scratch / "null").touch()
    user, accepted = socket.socketpair()
    error_end, error_given = socket.socketpair()
    argv = ["unshare", "--mount", "sh", "-c", FRESH_DEV, str(setup.scratch / "null"),
            str(system_log or ""), setup.gateway, *setup.settings(work)]
    gateway = subprocess.Popen(argv, stdin=accepted, stdout=accepted,
                               stderr=error_given if apart else accepted)
    accepted.close()
    error_given.close()
    user.sendall(b"G4ABC\r\nBR C FN42\r\nBYE\r\n")
    seen = read_all(user)
    user.close()
    gateway.wait(timeout=10)
    logged = read_all(error_end)
    error_end.close()
    return seen, logged.decode(errors="replace")


def without_system_log(setup, failures):
    """With nothing on /dev/log, an inetd-style session logs to standard error when that is a
    socket apart from the user's connection, and never writes a log line to the user when
    standard error is the connection; where the system log is there it still takes the lines.
    --check says when there is none."""
    needs_root("a /dev without the system log (a mount namespace of its own)")
    refusal = namespace_refusal("--mount", "mount", "-t", "tmpfs", "qeltra-test-dev",
                                str(setup.scratch))
    if refusal:
        raise Skipped(refusal)
    work = setup.work_dir("no-system-log")
    goodbye = b"BR> 73, goodbye.\r\n"
    seen, logged = inetd_session_log(setup, work, apart=True)
    failures.check(seen.endswith(goodbye) and b"qeltra-gateway" not in seen,
                   f"no system log, error apart: the user read {seen[-80:]!r}")
    for wanted in ("G4ABC: session started", 'G4ABC: request "C": ok in ',
                   "G4ABC: session ended after 1 request"):
        failures.check(re.search(STAMP + re.escape(wanted), logged),
                       f"no system log: not on standard error: {wanted!r} in {logged!r}")
    seen, logged = inetd_session_log(setup, work, apart=False)
    failures.check(seen.endswith(goodbye) and b"qeltra-gateway" not in seen and
                   b"session started" not in seen,
                   f"no system log, error the connection: the user read {seen!r}")
    with socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM) as system_log:
        system_log.bind(str(setup.scratch / "log.sock"))
        _, logged = inetd_session_log(setup, work, apart=True,
                                      system_log=setup.scratch / "log.sock")
        system_log.settimeout(5)
        messages = b""
        try:
            while b"session ended" not in messages:
                messages += system_log.recv(4096) + b"\n"
        except socket.timeout:
            pass
    failures.check(b"qeltra-gateway[" in messages and b"G4ABC: session started" in messages and
                   logged == "", f"system log: {messages!r}, standard error {logged!r}")
    check = subprocess.run(["unshare", "--mount", "sh", "-c", FRESH_DEV,
                            str(setup.scratch / "null"), "", setup.gateway,
                            *setup.settings(work), "--check"], capture_output=True, timeout=20)
    failures.check(check.returncode == 0 and b"warning: no system log" in check.stdout and
                   b"ready: " in check.stdout, f"--check without a system log: {check.stdout!r}")


def user_port(log):
    found = re.search(rb"from 127\.0\.0\.1:(\d+)", log)
    return int(found.group(1)) if found else 0


def start_checks(setup, failures):
    """A missing directory, program or help file: reported at start, and by --check, which
    also says whether the directory's settings file is read and what it turns on."""
    work = setup.work_dir("checks")
    bare = setup.work_dir("checks-bare", help_file=False)
    set_up = setup.work_dir("checks-settings")
    shutil.copy(setup.source / "docs" / "QELTRA.CFG", set_up)
    missing = str(work.parent / "no-such-dir")
    cases = [  # (settings, --check status, words --check prints)
        (setup.settings(work), 0, "ready: "),
        (setup.settings(work), 0, f"settings: {work}/QELTRA.CFG: there is none, every setting "
                                  "is off\n"),
        (setup.settings(set_up), 0, f"settings: {set_up}/QELTRA.CFG; on: precise-bearings, "
                                    "entry-checks, grid-verbs, compact-replies, dx-verbs\n"),
        # With the dx verbs on, what BR P finds in the country file, on a line of its own.
        (setup.settings(set_up), 0, "\nqeltra-gateway: country file /usr/share/hamradio-files/"
                                    "cty.dat: "),
        (setup.settings(bare), 0, "warning: no help file "),
        (["--dir", missing, "--program", setup.qeltra], 1,
         f"the working directory {missing} does not exist"),
        (["--dir", str(work), "--program", "/nonexistent/qeltra"], 1,
         "the program /nonexistent/qeltra is no program"),
        (["--dir", str(work), "--program", str(work / "QELTRA.REP")], 1, "is no program"),
    ]
    for settings, status, words in cases:
        run = run_gateway(setup, [*settings, "--check"])
        failures.check(run.returncode == status and words in run.stdout.decode(),
                       f"--check {settings}: {run.returncode} {run.stdout!r}")
    listener = subprocess.Popen([setup.gateway, "--listen", "127.0.0.1:0", "--dir", missing,
                                 "--program", "/nonexistent/qeltra", *setup.as_root()],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    lines = [listener.stderr.readline().decode() for _ in range(3)]
    stop(listener)
    failures.check("listening on" in lines[0] and "does not exist" in lines[1] and
                   "/nonexistent/qeltra is no program" in lines[2],
                   f"start: {lines!r}")


def verb_warnings(setup, failures):
    """--check warns, naming the setting, where a verb on in QELTRA.CFG would refuse: the grid
    or dx verbs without home, the dx verbs with a country file BR P cannot use; it is ready all
    the same, and says nothing of either where they are off or the settings are complete."""
    work = setup.work_dir("verb-warnings")
    country = setup.source / "tests" / "country" / "test-cty.dat"
    settings = work / "QELTRA.CFG"
    no_home = "but home is not set: "
    no_country = "but the country file "
    cases = [  # (QELTRA.CFG, the warnings' words in their order)
        (f"dx-verbs = yes\ncountry-file = {country}\n",
         [f"dx-verbs is on {no_home}BR S without a locator and BR P with a call sign only "
          f"refuse; set home = LOCATOR in {settings}"]),
        (f"dx-verbs = yes\nhome = JO65FR\ncountry-file = {country}\n", []),
        ("grid-verbs = yes\n",
         [f"grid-verbs is on {no_home}BR G with one locator refuses; set home = LOCATOR in"]),
        (f"grid-verbs = yes\ndx-verbs = yes\nhome = JO65\ncountry-file = {country}\n", []),
        (f"dx-verbs = yes\nhome = JO65FR\ncountry-file = {work}/none/cty.dat\n",
         [f"dx-verbs is on {no_country}{work}/none/cty.dat cannot be used (there is none): BR P "
          f"answers no call; set country-file = PATH in {settings}"]),
        (f"dx-verbs = yes\ncountry-file = {work}\n",
         [f"dx-verbs is on {no_home}", f"dx-verbs is on {no_country}{work} cannot be used"]),
        ("dx-verbs = no\nentry-checks = yes\n", []),
    ]
    for text, wanted in cases:
        settings.write_text(text)
        run = run_gateway(setup, [*setup.settings(work), "--check"])
        said = [line for line in run.stdout.decode().splitlines()
                if (no_home in line or no_country in line) and "warning: " in line]
        failures.check(run.returncode == 0 and "ready: " in run.stdout.decode() and
                       len(said) == len(wanted) and
                       all(words in line for words, line in zip(wanted, said)),
                       f"--check with {text!r}: {run.returncode} {run.stdout!r}")


def stats(setup, failures):
    """--stats reads a log back: per day and call sign, on standard error's and the journal's
    form alike."""
    work = setup.work_dir("stats")
    listener, port = start_listener(setup, work)
    try:
        client = LineClient(connect(port))
        client.ask(b"G4ABC")
        client.ask(b"BR C FN42")
        client.ask(b"BR L 1 2 3")
        client.sock.sendall(b"BYE\r\n")
        client.read_to_end()
        bad = connect(port)
        bad.sendall(b"NOT A CALL\r\n")
        LineClient(bad).read_to_end()
        bad.close()
        time.sleep(0.3)
    finally:
        stop(listener)
    log = listener.stderr.read().decode()
    day = log[:10]
    log += ("2026-01-02T10:00:00+0000 host qeltra-gateway[12]: PA3ABC: session started\n"
            "2026-01-02T10:00:01+0000 host qeltra-gateway[12]: PA3ABC: request \"C\": failed in "
            "0.010 s\n"
            "2026-01-02T10:00:01+0000 host sshd[13]: PA3ABC: session started\n"
            "garbage line qeltra-gateway: X: session started\n")
    path = work.parent / "gateway.log"
    path.write_text(log)
    for args, data in ((["--stats", str(path)], b""), (["--stats"], log.encode())):
        run = run_gateway(setup, args, data)
        rows = [line.split() for line in run.stdout.decode().splitlines()[1:]]
        wanted = [["2026-01-02", "PA3ABC", "1", "1", "1", "0"],
                  ["2026-01-02", "(all)", "1", "1", "1", "0"],
                  [day, "(refused)", "0", "0", "0", "1"],
                  [day, "G4ABC", "1", "2", "0", "0"],
                  [day, "(all)", "1", "2", "0", "1"]]
        failures.equal((run.returncode, rows), (0, wanted), f"stats {args}")


def stats_bounded(setup, failures):
    """--stats reads in pieces: a line of 300 MB under a 200 MB memory limit is skipped and
    counted, the days around it summed; what is no log, or cannot be read, is an error."""
    import resource
    work = setup.work_dir("stats-bounded")
    line = ("2026-01-02T10:00:00Z qeltra-gateway: PA3ABC: session started\n").encode()
    path = work.parent / "huge.log"
    with open(path, "wb") as log:
        log.write(line)
        for _ in range(300):  # in pieces: the test's own memory stays small
            log.write(b"x" * (1 << 20))
        log.write(b"\n")
        log.write(line.replace(b"01-02", b"01-03"))
    limit = 200 << 20

    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    # A sanitizer's shadow memory does not fit in the limit: then the peak alone tells.
    probe = subprocess.run([setup.gateway, "--version"], capture_output=True, timeout=10,
                           preexec_fn=limited)
    run = subprocess.run([setup.gateway, "--stats", str(path)], capture_output=True, timeout=60,
                         preexec_fn=limited if probe.returncode == 0 else None)
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss << 10
    failures.check(peak < limit, f"stats: huge line: {peak >> 20} MiB at the peak")
    rows = [r.split()[:3] for r in run.stdout.decode().splitlines()[1:]]
    failures.equal((run.returncode, rows), (0, [["2026-01-02", "PA3ABC", "1"],
                                                ["2026-01-02", "(all)", "1"],
                                                ["2026-01-03", "PA3ABC", "1"],
                                                ["2026-01-03", "(all)", "1"]]), "stats: huge line")
    failures.check(b"skipped 1 line" in run.stderr, f"stats: huge line not told: {run.stderr!r}")
    path.unlink()
    other = work.parent / "other.log"
    other.write_bytes(b"Jan  2 10:00:00 host sshd[13]: session opened\n")
    cases = [  # (input, data, words of the message)
        ("/dev/zero", b"", "zero byte"),
        (str(work), b"", "cannot read"),
        (str(other), b"", "no line of"),
        ("-", line + b"\0", "zero byte"),
        (str(work / "none"), b"", "cannot read"),
    ]
    for name, data, words in cases:
        args = ["--stats"] if name == "-" else ["--stats", name]
        run = run_gateway(setup, args, data, timeout=20)
        failures.check(run.returncode == 1 and run.stdout == b"" and
                       words in run.stderr.decode(), f"stats {name}: {run.returncode} "
                       f"{run.stdout[:80]!r} {run.stderr!r}")
    run = run_gateway(setup, ["--stats"], b"")
    failures.equal((run.returncode, len(run.stdout.splitlines())), (0, 1), "stats: empty input")


def unsent_reply(setup, failures):
    """A reply the host no longer takes is logged as not sent, never as ok, in every mode: the
    user's line is in, then the other end goes away before the reply."""
    work = setup.work_dir("unsent")
    for mode, kind, end in (("--ax25", socket.SOCK_SEQPACKET, b"\r"),
                            (None, socket.SOCK_STREAM, b"\r\n")):
        ours, theirs = socket.socketpair(socket.AF_UNIX, kind)
        args = [mode, "G4ABC"] if mode else []
        gateway = subprocess.Popen([setup.gateway, *setup.settings(work), *args], stdin=theirs,
                                   stdout=theirs, stderr=subprocess.PIPE)
        theirs.close()
        ours.settimeout(10)
        client = LineClient(ours)
        if not mode:
            ours.sendall(b"G4ABC" + end)
        client.read_until(PROMPT)
        ours.sendall(b"BR H" + end)
        ours.close()
        _, log = gateway.communicate(timeout=20)
        failures.check(re.search(rb'G4ABC: request "H": not sent in \d+\.\d{3} s$', log, re.M),
                       f"unsent {mode or 'stdio'}: log {log!r}")
    for args in (["--once", "--call", "G4ABC", "BR", "H"],
                 ["--fbb", "G4ABC", "1", "0", "0", "BR", "H"]):
        read_end, write_end = os.pipe()
        os.close(read_end)
        run = subprocess.run([setup.gateway, *setup.settings(work), *args], stdout=write_end,
                             stderr=subprocess.PIPE, timeout=20)
        os.close(write_end)
        failures.check(re.search(rb'G4ABC: request "H": not sent in ', run.stderr) and
                       b": ok in " not in run.stderr, f"unsent {args[0]}: log {run.stderr!r}")
        if args[0] == "--once":
            failures.equal(run.returncode, 1, "unsent --once: status")


def second_session_log(setup, failures):
    """A second session of a call sign that is turned away is logged as refused: no start, no
    end, and --stats counts the one session there was."""
    work = setup.work_dir("second")
    listener, port = start_listener(setup, work)
    try:
        first = LineClient(connect(port))
        first.ask(b"G4ABC")
        second = LineClient(connect(port))
        second.sock.sendall(b"g4abc\r\n")
        failures.check(b"already connected" in second.read_to_end(), "second: not refused")
        second.sock.close()
        first.sock.sendall(b"BYE\r\n")
        first.read_to_end()
        first.sock.close()
        time.sleep(0.5)
    finally:
        stop(listener)
    log = listener.stderr.read().decode()
    failures.equal((log.count("G4ABC: session started"), log.count("G4ABC: session ended"),
                    log.count("G4ABC: refused a second session")), (1, 1, 1), f"second: {log!r}")
    path = work.parent / "second.log"
    path.write_text(log)
    run = run_gateway(setup, ["--stats", str(path)])
    rows = [line.split() for line in run.stdout.decode().splitlines()[1:]]
    failures.equal([r[1:3] for r in rows], [["G4ABC", "1"], ["(all)", "1"]], "second: --stats")


def fbb_session_end(setup, failures):
    """FBB runs the gateway once per line: the line that takes the user back to the BBS (B, BYE,
    BR Q) logs the session's end; any other line does not."""
    work = setup.work_dir("fbb-end")

    def call(level, *words):
        run = run_gateway(setup, [*setup.settings(work), "--fbb", "F6FBB-0", str(level), "0",
                                  "0", *words], timeout=20)
        return run.returncode, run.stderr.decode()

    for words in (["BYE\r"], ["B"], ["BR", "Q"]):
        logs = [call(0)[1], call(1, "BR", "C", "FN42")[1], call(2)[1]]
        status, last = call(3, *words)
        failures.check(status == 0 and re.search(STAMP + "F6FBB: session ended$", last, re.M),
                       f"fbb end {words}: {status} {last!r}")
        failures.check(not any("session ended" in log for log in logs), f"fbb end: {logs!r}")


CASES = [
    ("config files: directory, /dev/zero, size, line, NUL, comment, BOM", config_files),
    ("config file read by default, --config instead", default_config_file),
    ("config reread on SIGHUP", config_reread_on_sighup),
    ("options after --once get a warning", options_after_once),
    ("--listen beyond loopback needs --allow-remote", listen_beyond_loopback),
    ("log: time, peer, call, verb, outcome, duration; refusals shown", session_log),
    ("log: the peer of an inetd session", peer_of_inetd_session),
    ("log: no system log: standard error apart from the connection", without_system_log),
    ("start checks and --check", start_checks),
    ("--check warns of verbs that would refuse", verb_warnings),
    ("--stats per day and call sign", stats),
    ("--stats in bounded memory; what is no log is an error", stats_bounded),
    ("log: a reply not sent is logged so, in every mode", unsent_reply),
    ("log: a refused second session is no session", second_session_log),
    ("log: the end of an FBB session", fbb_session_end),
]
