#!/usr/bin/env python3
"""What the gateway adds to a request: the same requests through one gateway session (a line
in, the reply and the prompt out) and as direct runs of qeltra started the leanest way
(posix_spawn, wait, read KEY.OUT). Rounds alternate so that a busy machine slows both alike;
the best round of each counts. Fails when the gateway adds 1 ms or more per request; in a
build with the sanitizers, whose process start-up costs several times more, it only reports
the figures and counts as skipped.

    overhead_test.py GATEWAY QELTRA SOURCE_DIR [--instrumented]
"""

import os
import subprocess
import sys
import time

from gateway_harness import PROMPT, Setup

REQUESTS = 100
ROUNDS = 5
LIMIT_MS = 1.0


def main():
    setup = Setup(sys.argv)
    try:
        gateway_work = setup.work_dir("gateway")
        direct_work = setup.work_dir("direct")
        gateway = subprocess.Popen([setup.gateway, *setup.settings(gateway_work), "--call",
                                    "N0CALL"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        output = gateway.stdout.fileno()

        def read_prompt():
            text = b""
            while not text.endswith(PROMPT):
                text += os.read(output, 65536)
            return text

        read_prompt()
        argv = [setup.qeltra, "@N0CALL", "[N0CALL]", "*C", "FN42LI"]
        best_gateway = best_direct = float("inf")
        for _ in range(ROUNDS):
            start = time.perf_counter()
            for _ in range(REQUESTS):
                gateway.stdin.write(b"BR C FN42LI\r\n")
                gateway.stdin.flush()
                read_prompt()
            best_gateway = min(best_gateway, time.perf_counter() - start)
            os.chdir(direct_work)
            start = time.perf_counter()
            for _ in range(REQUESTS):
                pid = os.posix_spawn(setup.qeltra, argv, {})
                os.waitpid(pid, 0)
                with open("N0CALL.OUT", "rb") as reply:
                    reply.read()
            best_direct = min(best_direct, time.perf_counter() - start)
        gateway.stdin.write(b"B\r\n")
        gateway.stdin.close()
        gateway.wait(timeout=10)
    finally:
        os.chdir("/")
        setup.cleanup()
    per_gateway = best_gateway / REQUESTS * 1000
    per_direct = best_direct / REQUESTS * 1000
    added = per_gateway - per_direct
    print(f"per request: direct {per_direct:.3f} ms, through the gateway {per_gateway:.3f} ms, "
          f"added {added:.3f} ms (limit {LIMIT_MS} ms)")
    if "--instrumented" in sys.argv:
        print("skipped: a sanitizer build; the limit holds for uninstrumented builds")
        return 77
    return 0 if added < LIMIT_MS else 1


if __name__ == "__main__":
    sys.exit(main())
