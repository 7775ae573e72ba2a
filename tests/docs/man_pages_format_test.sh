#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man pages format without a single warning from groff (all warnings on), nor from man-db's
# man when it is installed.
set -euo pipefail
if ! command -v groff >/dev/null; then
    echo "skipped: groff is not installed (Debian package groff): the man pages are not checked"
    exit 77
fi
# man-db's man formats with warnings on when asked; other man programs lack the option.
man_help=$(man --help 2>&1 || true)
status=0
for page in "$@"; do
    warnings=$(groff -man -ww -z "$page" 2>&1) || true
    if [[ $man_help == *--warnings* ]]; then
        from_man=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || true
        warnings+=${from_man:+${warnings:+$'\n'}$from_man}
    fi
    if [ -n "$warnings" ]; then
        echo "$(basename "$page"): warnings:"
        echo "$warnings"
        status=1
    else
        echo "$(basename "$page"): no warnings"
    fi
done
exit $status
