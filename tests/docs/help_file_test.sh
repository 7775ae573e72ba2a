#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The example help file is plain printable ASCII in lines of at most 79 characters, so that
# every line fits an 80-column screen with the CR LF that the reply gives it.
set -euo pipefail
file=$1
status=0
if LC_ALL=C grep -n $'[^ -~\r]' "$file"; then
    echo "$(basename "$file"): the lines above hold characters other than printable ASCII"
    status=1
fi
long=$(tr -d '\r' <"$file" | awk 'length > 79 { printf "%d: %d characters\n", NR, length }')
if [ -n "$long" ]; then
    echo "$(basename "$file"): lines longer than 79 characters:"
    echo "$long"
    status=1
fi
[ -s "$file" ] || { echo "$(basename "$file") is empty"; status=1; }
[ $status -eq 0 ] && echo "$(basename "$file"): $(wc -l <"$file") lines, all ASCII, none over 79"
exit $status
