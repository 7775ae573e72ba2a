#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tools/check-layers on small trees of its own, each a README and a src/ made here: a tree that
keeps the folder order and the gateway's passes; one that breaks it fails, naming each file and
line that does (an OS half or the seam reaching into the gateway's logic, an include of the own
rank or one above, a gateway file in no rank, a half's header included outside that half), and a README whose ranks cannot be read fails too.

    check_layers_test.py CHECK_LAYERS
"""

import subprocess
import sys
import tempfile
from pathlib import Path

from tree_cases import write_tree, wrong

RANKS = ["`main`", "`options` `checks`", "`session` `one_shot`", "`connection`", "`log`"]


def readme(gateway_items=RANKS, base_items=()):
    """A README with a Layout section: the gateway's ranks as nested items of its entry."""
    lines = ["# Fixture", "", "## Layout", "", "Each folder is one layer:", "",
             "- `src/gateway/`: the gateway, in ranks", "  of its own:"]
    lines += [f"  - {item}" for item in gateway_items]
    lines += ["- `src/base/`: the core."]
    lines += [f"  - {item}" for item in base_items]
    lines += ["- `src/process/`: a child process.", "- `src/request_line/`: the request line.",
              "- `src/settings_syntax/`: settings.", "- `src/text/`: text.", "", "## Licence", "",
              "- `src/licence/`", ""]
    return "\n".join(lines)


def source(*includes):
    """A file of one include a line, the first on line 1: <...> for a standard header."""
    return "".join(f"#include {name}\n" if name.startswith("<") else f'#include "{name}"\n'
                   for name in includes)


# Every rule kept: skipped ranks, the own stem's header, the seam from every part, a .cpp in the
# seam, a half's own header, the generated header, the folders the gateway may include, text/
# from the seam and the halves.
TREE = {
    "gateway/main.cpp": source("<cstdio>", "build_settings.h", "gateway/options.h",
                               "gateway/log.h", "gateway/system/streams.h", "process/process.h"),
    "gateway/options.h": source("settings_syntax/settings_lines.h"),
    "gateway/options.cpp": source("gateway/options.h", "gateway/session.h"),
    "gateway/checks.cpp": source("gateway/checks.h", "gateway/connection.h"),
    "gateway/session.h": source("gateway/connection.h", "gateway/system/streams.h"),
    "gateway/session.cpp": source("gateway/session.h", "gateway/log.h",
                                  "request_line/request_line.h"),
    "gateway/one_shot.cpp": source("gateway/one_shot.h", "gateway/connection.h"),
    "gateway/connection.h": source("gateway/log.h"),
    "gateway/log.h": source("process/system_error.h", "gateway/system/streams.h"),
    "gateway/log.cpp": source("gateway/log.h"),
    "gateway/system/streams.h": source("<string>", "gateway/system/stop_signals.h"),
    "gateway/system/stop_signals.h": source("<csignal>"),
    "gateway/system/peer_address.cpp": source("gateway/system/peer_address.h",
                                              "text/characters.h"),
    "gateway/posix/streams.cpp": source("<unistd.h>", "gateway/system/streams.h",
                                        "gateway/posix/posix_files.h", "gateway/log.h",
                                        "process/system_error.h", "text/characters.h"),
    "gateway/posix/posix_files.h": source("gateway/system/streams.h"),
    "gateway/win32/streams.cpp": source("<windows.h>", "gateway/system/streams.h",
                                        "gateway/log.h"),
    "base/real.h": source("<cmath>"),
    "base/clock.h": source("base/real.h"),
    "base/posix/clock.cpp": source("<ctime>", "base/clock.h", "base/posix/rules.h"),
    "base/posix/rules.h": source("base/real.h"),
    "base/win32/clock.cpp": source("<windows.h>", "base/clock.h"),
    "process/process.h": source("process/system_error.h"),
    "process/system_error.h": source("<string>"),
    "request_line/request_line.h": source("<string>"),
    "settings_syntax/settings_lines.h": source("<string>", "text/characters.h"),
    "text/characters.h": source("<cstddef>"),
}

# Each case: the files it puts in place of the tree's (or adds), its README, and what check-layers
# must name: the place (file:line, a file, or check-layers itself for the README) and words of
# its reason. No names, no failure.
CASES = [
    ("the well-formed tree", {}, readme(), []),
    ("an OS half includes session logic",
     {"gateway/posix/streams.cpp": source("gateway/system/streams.h", "gateway/session.h",
                                          "gateway/log.h")}, readme(),
     [("src/gateway/posix/streams.cpp:2", "includes gateway/session.h, but an OS half")]),
    ("an OS half includes more of process/ than its error text, or the other half",
     {"gateway/win32/streams.cpp": source("process/process.h", "gateway/posix/posix_files.h")},
     readme(),
     [("src/gateway/win32/streams.cpp:1", "includes process/process.h, but an OS half"),
      ("src/gateway/win32/streams.cpp:2", "includes gateway/posix/posix_files.h, but an OS half")]),
    ("the seam includes the log and the error text",
     {"gateway/system/streams.h": source("gateway/system/stop_signals.h", "gateway/log.h",
                                         "process/system_error.h")}, readme(),
     [("src/gateway/system/streams.h:2", "includes gateway/log.h, but gateway/system/ is the seam"),
      ("src/gateway/system/streams.h:3", "includes process/system_error.h, but gateway/system/")]),
    ("a cycle inside one rank",
     {"gateway/session.cpp": source("gateway/session.h", "gateway/one_shot.h")}, readme(),
     [("src/gateway/session.cpp:2", "gateway/one_shot.h, which is in the rank of session "
                                    "(session one_shot)")]),
    ("a cycle through a rank above",
     {"gateway/connection.h": source("gateway/log.h", "gateway/session.h"),
      "gateway/log.cpp": source("gateway/log.h", "gateway/main.h")}, readme(),
     [("src/gateway/connection.h:2", "gateway/session.h, which is above connection"),
      ("src/gateway/log.cpp:2", "gateway/main.h, which is above log")]),
    ("the logic includes an OS half's header",
     {"gateway/one_shot.cpp": source("gateway/posix/posix_files.h")}, readme(),
     [("src/gateway/one_shot.cpp:1", "includes gateway/posix/posix_files.h, an OS half")]),
    ("a half's header included outside its half: above it, beside it, in the other half",
     {"base/real.cpp": source("base/real.h", "base/posix/rules.h"),
      "base/win32/clock.cpp": source("base/clock.h", "base/posix/rules.h"),
      "process/process.h": source("process/system_error.h", "process/win32/handles.h")},
     readme(),
     [("src/base/real.cpp:2", "includes base/posix/rules.h, a header of the half base/posix/"),
      ("src/base/win32/clock.cpp:2", "includes base/posix/rules.h, a header of the half"),
      ("src/process/process.h:2", "includes process/win32/handles.h, a header of the half")]),
    ("a gateway file in no rank, and an include of it",
     {"gateway/housekeeping.cpp": source("gateway/log.h"),
      "gateway/checks.cpp": source("gateway/checks.h", "gateway/housekeeping.h")}, readme(),
     [("src/gateway/housekeeping.cpp", "housekeeping is not in the gateway's order in README.md"),
      ("src/gateway/checks.cpp:2", "housekeeping is not in the gateway's order in README.md")]),
    ("a stem in a nested list of another entry is not in the gateway's order",
     {"gateway/housekeeping.h": ""}, readme(base_items=["`housekeeping`"]),
     [("src/gateway/housekeeping.h", "housekeeping is not in the gateway's order")]),
    ("a subfolder of the gateway that is no part of its order",
     {"gateway/tools/dump.cpp": source("gateway/log.h")}, readme(),
     [("src/gateway/tools/dump.cpp", "gateway/tools/ is not a part of the gateway's order")]),
    ("the folder order: the gateway includes a folder it stands apart from, process/ the gateway",
     {"gateway/session.cpp": source("gateway/session.h", "base/real.h"),
      "process/process.h": source("process/system_error.h", "gateway/log.h")}, readme(),
     [("src/gateway/session.cpp:2", "includes base/real.h, but gateway/ stands apart"),
      ("src/process/process.h:2", "includes gateway/log.h, which is above process/")]),
    ("the log is not alone in the lowest rank",
     {}, readme(RANKS[:-2] + ["`log`", "`connection`"]),
     [("check-layers", "log must be alone in the lowest rank")]),
    ("a rank line with words besides its stems",
     {}, readme(["`main` (the entry point)"] + RANKS[1:]),
     [("check-layers", "'- `main` (the entry point)' under src/gateway/ is not a rank")]),
    ("a stem in two ranks",
     {}, readme(RANKS[:2] + ["`session` `one_shot` `checks`"] + RANKS[3:]),
     [("check-layers", "checks is in more than one rank")]),
]


def run_case(check_layers, files, text):
    with tempfile.TemporaryDirectory() as root:
        write_tree(Path(root, "src"), {**TREE, **files})
        Path(root, "README.md").write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, "-B", check_layers, root], capture_output=True,
                              text=True, check=False)


def main():
    check_layers = sys.argv[1]
    failures = 0
    for name, files, text, expected in CASES:
        done = run_case(check_layers, files, text)
        problem = wrong(done, expected, "every include")
        if problem is not None:
            failures += 1
            print(f"{name}: {problem}\n  stdout: {done.stdout!r}\n  stderr: {done.stderr!r}")
    if failures:
        sys.exit(f"check_layers_test: {failures} of {len(CASES)} cases failed")
    print(f"check_layers_test: {len(CASES)} cases as expected")


if __name__ == "__main__":
    main()
