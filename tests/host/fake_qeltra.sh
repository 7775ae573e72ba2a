#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Stands in for qeltra in the qeltra-host tests: records how it was run in the reply file.
# Verbs that change its behaviour: *SILENT writes no reply, *FAIL exits 3, *KILL dies of SIGKILL,
# *NONL ends its reply without a line end. Like qeltra, it names the reply after the key in upper
# case.
key=$(printf '%s' "${1#@}" | tr a-z A-Z)
verb=$3

if [ "$verb" = "*SILENT" ]; then
    exit 0
fi
{
    for arg in "$@"; do
        printf '%s\r\n' "$arg"
    done
    printf 'cwd=%s' "$(pwd -P)"
    if [ "$verb" != "*NONL" ]; then
        printf '\r\n'
    fi
} >"$key.OUT"

case $verb in
    '*FAIL') exit 3 ;;
    '*KILL') kill -KILL $$ ;;
esac
exit 0
