#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""qeltra-gateway against peers that mean harm and sysops' mistakes: one table of cases, each a
fault a hostile peer or a careless set-up could cause, with short option values so that the
whole table runs in seconds. The cases live by subject in hostile/*.py, each module a list
CASES of (name, function); a function takes (setup, failures) and checks one outcome.

    hostile_peer_test.py GATEWAY QELTRA SOURCE_DIR [NAME...]

With names, only the cases of those names run.
"""

import sys

from gateway_harness import Failures, Setup
from hostile import deadlines, files, logging_and_config, privileges

TABLE = deadlines.CASES + files.CASES + privileges.CASES + logging_and_config.CASES


def main():
    setup = Setup(sys.argv[:4])
    chosen = set(sys.argv[4:])
    failures = Failures()
    if not TABLE:
        print("FAIL: the table holds no case")
        return 1
    try:
        for name, case in TABLE:
            if chosen and name not in chosen:
                continue
            before = len(failures.problems)
            try:
                case(setup, failures)
            except Exception as error:  # one case's crash is its failure, not the table's end
                failures.check(False, f"{name}: {type(error).__name__}: {error}")
            print(f"{'ok  ' if len(failures.problems) == before else 'FAIL'} {name}")
    finally:
        setup.cleanup()
    return failures.finish("hostile peers: every case held")


if __name__ == "__main__":
    sys.exit(main())
