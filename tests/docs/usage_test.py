#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""qeltra's usage: --help and -h print it, no arguments prints it as an error; --version names the
package version and the one the replies show; the README and qeltra(1) give the same synopsis
and example as the program.

    usage_test.py SOURCE_DIR QELTRA VERSION
"""

import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def run(qeltra, *args, cwd=None):
    return subprocess.run([qeltra, *args], capture_output=True, text=True, cwd=cwd, check=False)


def synopsis_of_man_page(text):
    """The first line of the SYNOPSIS section as man shows it. Only what that line uses: .B takes
    its words as they are, the alternating-font macros join theirs without blanks."""
    section = re.search(r"^\.SH SYNOPSIS\n(.*?)^\.br$", text, re.MULTILINE | re.DOTALL)
    words = []
    for line in (section.group(1) if section else "").splitlines():
        macro, _, rest = line.partition(" ")
        if macro == ".B":
            words.append(rest)
        elif macro in (".BI", ".IB", ".IR", ".RI", ".BR", ".RB"):
            words.append("".join(part.strip('"') for part in re.findall(r'"[^"]*"|\S+', rest)))
    line = " ".join(words)
    return line.replace("\\(aq", "'").replace("\\|", "").replace("\\-", "-")


def main():
    source = Path(sys.argv[1])
    qeltra = str(Path(sys.argv[2]).resolve())
    version = sys.argv[3]
    problems = []

    help_run = run(qeltra, "--help")
    usage = help_run.stdout
    lines = usage.splitlines()
    if help_run.returncode != 0 or help_run.stderr or len(lines) < 2:
        problems.append(f"qeltra --help: status {help_run.returncode}, {help_run.stderr!r}")
        lines = ["", ""]
    for args, stream, status in ((["-h"], "stdout", 0), ([], "stderr", 2)):
        done = run(qeltra, *args)
        if getattr(done, stream) != usage or done.returncode != status:
            problems.append(f"qeltra {' '.join(args)}: not the usage on {stream} with status "
                            f"{status}, but status {done.returncode}: {done.stdout!r} "
                            f"{done.stderr!r}")

    synopsis, example = lines[0], lines[1]
    if not synopsis.startswith("usage: qeltra @KEY '[CALLER]' ") or \
            not example.startswith("example: qeltra "):
        problems.append(f"the usage does not begin with the synopsis and an example: {usage!r}")
    synopsis = synopsis.removeprefix("usage: ")
    example = example.removeprefix("example: ")

    # The example answers as the usage says it does.
    with tempfile.TemporaryDirectory() as work:
        path = str(Path(qeltra).parent) + os.pathsep + os.environ.get("PATH", "")
        subprocess.run(["/bin/sh", "-c", example], cwd=work, check=True, env={"PATH": path})
        reply = (Path(work) / "7.OUT").read_text()
    if "The Gridlocator is" not in reply:
        problems.append(f"the example of the usage got no locator: {reply!r}")

    # --version names both versions: the title line of every reply starts with the second.
    with tempfile.TemporaryDirectory() as work:
        run(qeltra, "@1 [N0CALL] *", cwd=work)
        title = (Path(work) / "1.OUT").read_text().splitlines()[-1].split(",")[0]
    version_run = run(qeltra, "--version")
    if version_run.stdout != f"qeltra {version} (replies: {title})\n":
        problems.append(f"qeltra --version: {version_run.stdout!r}; the replies say {title!r}")

    readme = (source / "README.md").read_text()
    for line in (f"usage: {synopsis}", f"example: {example}"):
        if line not in readme.splitlines():
            problems.append(f"README.md does not have the line {line!r}")
    page = (source / "docs" / "qeltra.1").read_text()
    if synopsis_of_man_page(page) != synopsis:
        problems.append(f"qeltra(1) synopsis {synopsis_of_man_page(page)!r}, not {synopsis!r}")
    man_example = example.replace("'", "\\(aq").replace("-", "\\-")
    if man_example not in page.splitlines():
        problems.append(f"qeltra(1) does not have the example {example!r}")

    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"usage: {synopsis}; the same in README.md and qeltra(1); version {version} ({title})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
