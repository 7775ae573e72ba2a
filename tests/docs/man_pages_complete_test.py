#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The man pages keep up with the programs: qeltra-host(1) documents every option that
`qeltra-host --help` lists, and qeltra(1) every verb of the menu and, in its BUILD SETTINGS
section, every build setting of cmake/BuildSettings.cmake. The settings of QELTRA.CFG come from
one table in the program, which `qeltra --check-settings` shows whole: `qeltra --help`, the
SETTINGS section of qeltra(1) and the README's table of settings each list exactly those.

    man_pages_complete_test.py SOURCE_DIR QELTRA QELTRA_HOST
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path


def roff_text(path):
    """The page with the roff escapes that matter here undone: \\- is a minus sign, \\% and
    \\fX change nothing in the words."""
    text = Path(path).read_text()
    return re.sub(r"\\f[BIRP]|\\%", "", text).replace("\\-", "-")


def main():
    source = Path(sys.argv[1])
    qeltra, host = (str(Path(arg).resolve()) for arg in sys.argv[2:4])
    qeltra_page = roff_text(source / "docs" / "qeltra.1")
    host_page = roff_text(source / "docs" / "qeltra-host.1")
    missing = []

    usage = subprocess.run([host, "--help"], capture_output=True, text=True, check=True).stdout
    options = sorted(set(re.findall(r"^\s+(--[a-z-]+)", usage, re.MULTILINE)))
    if len(options) < 2:
        missing.append(f"qeltra-host --help lists no options: {usage!r}")
    for option in options:
        if not re.search(rf"^\.[BI]+ {re.escape(option)}\b", host_page, re.MULTILINE):
            missing.append(f"qeltra-host(1) has no entry for {option}")

    with tempfile.TemporaryDirectory() as work:
        subprocess.run([qeltra, "@1 [N0CALL] *"], cwd=work, check=True)
        menu = (Path(work) / "1.OUT").read_text()
    verbs = re.findall(r"^Enter BR (\S+) ", menu, re.MULTILINE)
    if len(verbs) < 6:
        missing.append(f"the menu names fewer verbs than expected: {menu!r}")
    for verb in verbs:
        if not re.search(rf'^\.B[IR]? "?BR {re.escape(verb)}\b', qeltra_page, re.MULTILINE):
            missing.append(f"qeltra(1) has no entry for BR {verb}")

    settings = re.findall(r'^set\((\w+) "[^\n]*\n\s*CACHE STRING',
                          (source / "cmake" / "BuildSettings.cmake").read_text(), re.MULTILINE)
    if len(settings) < 7:
        missing.append("cmake/BuildSettings.cmake sets fewer cache variables than expected")
    section = re.search(r"^\.SH BUILD SETTINGS$(.*?)^\.SH ", qeltra_page, re.MULTILINE | re.DOTALL)
    section = section.group(1) if section else ""
    for setting in settings:
        if not re.search(rf"\b{setting}\b", section):
            missing.append(f"qeltra(1) does not describe the build setting {setting}")
    with tempfile.TemporaryDirectory() as empty:
        shown = subprocess.run([qeltra, "--check-settings", empty], capture_output=True,
                               text=True, check=True).stdout
    table = re.findall(r"^  ([a-z-]+) = ", shown, re.MULTILINE)
    if len(table) < 4:
        missing.append(f"qeltra --check-settings shows fewer settings than expected: {shown!r}")
    usage = subprocess.run([qeltra, "--help"], capture_output=True, text=True, check=True).stdout
    section = re.search(r"^\.SH SETTINGS$(.*?)^\.SH ", qeltra_page, re.MULTILINE | re.DOTALL)
    section = section.group(1) if section else ""
    readme = (source / "README.md").read_text()
    readme_section = readme.split("\n## Settings file\n", 1)[-1].split("\n## ", 1)[0]
    for where, listed in (
            ("qeltra --help", re.findall(r"^  ([a-z-]+) = ", usage, re.MULTILINE)),
            ("qeltra(1) SETTINGS", re.findall(r"^\.TP\n\.B ([a-z-]+)$", section, re.MULTILINE)),
            ("README.md's settings table",
             re.findall(r"^\| `([a-z-]+)` \|", readme_section, re.MULTILINE))):
        if listed != table:
            missing.append(f"{where} lists the settings {listed}, the program has {table}")
    for option in ("--help", "--version"):
        if option not in qeltra_page:
            missing.append(f"qeltra(1) does not mention {option}")

    for problem in missing:
        print(problem)
    if missing:
        return 1
    print(f"qeltra-host(1): {len(options)} options; qeltra(1): {len(verbs)} menu verbs, "
          f"{len(settings)} build settings, {len(table)} settings")
    return 0


if __name__ == "__main__":
    sys.exit(main())
