#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""qeltra-gateway against peers that mean harm and sysops' mistakes: one table of cases, each a
fault a hostile peer or a careless set-up could cause, with short option values so that each
case runs in seconds. The cases live by subject in hostile/*.py, each module a list CASES of
(name, function); a function takes (setup, failures) and checks one outcome.

    hostile_peer_test.py --list                         the row of every case, one a line
    hostile_peer_test.py GATEWAY QELTRA SOURCE_DIR [ROW...]

A case's row is its name in lower case with every run of other characters than letters and
digits made one "_"; ctest runs each row as a test of its own, so that the rows run side by
side. With rows (or names), only those cases run; without, the whole table.
"""

import re
import sys

from gateway_harness import SKIP, Failures, Setup, Skipped
from hostile import (containment, deadlines, files, limits, logging_and_config, privileges,
                     start_refusals, upgrades)

TABLE = (deadlines.CASES + files.CASES + privileges.CASES + start_refusals.CASES +
         logging_and_config.CASES + limits.CASES + containment.CASES + upgrades.CASES)


def row(name):
    return re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_")


def main():
    rows = [row(name) for name, _ in TABLE]
    if not rows or len(set(rows)) != len(rows):
        print("FAIL: the table holds no case, or two cases of one row:", rows)
        return 1
    if sys.argv[1:] == ["--list"]:
        print("\n".join(rows))
        return 0
    setup = Setup(sys.argv[:4])
    chosen = set(sys.argv[4:])
    unknown = chosen - set(rows) - {name for name, _ in TABLE}
    if unknown:
        print("FAIL: no such case:", ", ".join(sorted(unknown)))
        return 1
    failures = Failures()
    ran = skipped = 0
    try:
        for name, case in TABLE:
            if chosen and name not in chosen and row(name) not in chosen:
                continue
            before = len(failures.problems)
            try:
                case(setup, failures)
            except Skipped as reason:  # this machine lacks what the case needs
                if len(failures.problems) == before:
                    print(f"skip {name}: {reason}")
                    skipped += 1
                    continue
            except Exception as error:  # one case's crash is its failure, not the table's end
                failures.check(False, f"{name}: {type(error).__name__}: {error}")
            ran += 1
            print(f"{'ok  ' if len(failures.problems) == before else 'FAIL'} {name}")
    finally:
        setup.cleanup()
    if skipped and not ran:
        return SKIP
    return failures.finish("hostile peers: every case held" +
                           (f" ({skipped} skipped, as said above)" if skipped else ""))


if __name__ == "__main__":
    sys.exit(main())
