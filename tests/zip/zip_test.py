#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows zip, made by CPack from the build into a scratch folder: the seven files at its
top; every text file with CR LF line ends, the last line too, and no other CR; the licence as
LICENSE.txt, word for word the source tree's; the notices of the mingw-w64 runtime and
winpthreads; two 64-bit Windows programs; the settings file with its three settings;
README-Windows.txt naming every file.

    zip_test.py BUILD_DIR VERSION SOURCE_DIR
"""

import re
import struct
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

PROGRAMS = ["qeltra-gateway.exe", "qeltra.exe"]
TEXTS = ["LICENSE.txt", "QELTRA.CFG", "QELTRA.REP", "README-Windows.txt",
         "MINGW-W64-LICENSE.txt"]
PE_MACHINE_X86_64 = 0x8664


def pe_machine(data):
    """The machine a Windows program is for, from its PE header; None when it is none."""
    if data[:2] != b"MZ" or len(data) < 0x40:
        return None
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", data, header + 4)[0]


def crlf_only(data):
    return data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") == \
        data.count(b"\r")


def main():
    build, version, source = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        made = subprocess.run(["cpack", "--config", str(build / "CPackConfig.cmake"), "-B",
                               scratch], capture_output=True, text=True, check=False)
        archive = Path(scratch) / f"qeltra-{version}-windows-x86_64.zip"
        if made.returncode != 0 or not archive.exists():
            print(made.stdout + made.stderr, file=sys.stderr)
            print(f"zip: cpack made no {archive.name}", file=sys.stderr)
            return 1
        with zipfile.ZipFile(archive) as opened:
            files = {name: opened.read(name) for name in opened.namelist()
                     if not name.endswith("/")}
    if sorted(files) != sorted(PROGRAMS + TEXTS):
        problems.append(f"the zip holds {sorted(files)}, not {sorted(PROGRAMS + TEXTS)}")
    for name in TEXTS:
        if name in files and not crlf_only(files[name]):
            problems.append(f"{name}: other line ends than CR LF")
    licence = (source / "LICENSE").read_bytes().replace(b"\n", b"\r\n")
    if files.get("LICENSE.txt") != licence or b"GNU GENERAL PUBLIC LICENSE" not in licence:
        problems.append("LICENSE.txt is not the GPL text of LICENSE with CR LF line ends")
    notice = files.get("MINGW-W64-LICENSE.txt", b"")
    for part in (b"License: ZPL-2.1", b"License: Lucent", b"winpthreads",
                 b"Permission is hereby granted"):
        if part not in notice:
            problems.append(f"MINGW-W64-LICENSE.txt lacks {part.decode()!r} of the notices of "
                            "the mingw-w64 runtime and winpthreads")
    for name in PROGRAMS:
        if pe_machine(files.get(name, b"")) != PE_MACHINE_X86_64:
            problems.append(f"{name}: not a 64-bit Windows program")
    settings = files.get("QELTRA.CFG", b"").split(b"\r\n")
    for setting in (b"precise-bearings = yes", b"entry-checks = yes", b"grid-verbs = yes"):
        if setting not in settings:
            problems.append(f"QELTRA.CFG does not set {setting.decode()}")
    readme = files.get("README-Windows.txt", b"").decode("ascii", "replace")
    for name in PROGRAMS + TEXTS:
        if name not in readme:
            problems.append(f"README-Windows.txt does not name {name}")
    # Every setting the zip's QELTRA.CFG holds, on or behind a "#", is explained there.
    for line in settings:
        named = re.fullmatch(r"(?:# )?([a-z-]+) = \S+", line.decode("ascii", "replace"))
        if named and f"  {named.group(1)} = " not in readme:
            problems.append(f"README-Windows.txt does not explain the setting {named.group(1)}")
    for problem in problems:
        print(f"zip: {problem}", file=sys.stderr)
    if not problems:
        print(f"{archive.name}: its {len(files)} files, the text files with CR LF, both "
              "licences, two 64-bit Windows programs")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
