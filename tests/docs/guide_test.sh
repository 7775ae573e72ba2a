#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when docs/guide.md differs from what tools/make-guide writes now with the programs of
# this build, and shows the difference.
#   guide_test.sh sessions|accuracy SOURCE_DIR QELTRA_HOST QELTRA CMAKE_CACHE
# "sessions" compares everything but the Accuracy section; "accuracy" compares that section
# alone and is skipped without GeodSolve, which computes its reference values.
set -euo pipefail
part=$1 source=$2 host=$3 program=$4 cache=$5
begin='<!-- begin accuracy -->'
end='<!-- end accuracy -->'

options=()
case $part in
    sessions) options=(--without-accuracy) ;;
    accuracy)
        if ! command -v GeodSolve >/dev/null; then
            echo "skipped: GeodSolve (Debian package geographiclib-tools) is not installed," \
                 "so the Accuracy section cannot be regenerated"
            exit 77
        fi ;;
    *) echo "unknown part $part" >&2; exit 2 ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
python3 "$source/tools/make-guide" --host "$host" --program "$program" --settings-from "$cache" \
    --output "$scratch/guide.md" "${options[@]}" || status=$?
if [ $status -eq 77 ]; then
    echo "skipped: this build has build settings of its own; the guide shows the default ones"
    exit 77
fi
[ $status -eq 0 ] || { echo "tools/make-guide failed (status $status)"; exit 1; }

# The part of a guide that this test compares: all but the lines between the two markers, or
# the markers and what lies between them.
select_part() {
    if [ "$part" = sessions ]; then
        awk -v b="$begin" -v e="$end" \
            '$0 == e { inside = 0 } !inside { print } $0 == b { inside = 1 }' "$1"
    else
        awk -v b="$begin" -v e="$end" \
            '$0 == b { inside = 1 } inside { print } $0 == e { inside = 0 }' "$1"
    fi
}
select_part "$source/docs/guide.md" >"$scratch/checked-in"
select_part "$scratch/guide.md" >"$scratch/regenerated"
if [ ! -s "$scratch/regenerated" ]; then
    echo "the regenerated guide has no $part part"
    exit 1
fi
if ! diff -u --label "docs/guide.md (checked in)" --label "docs/guide.md (regenerated)" \
        "$scratch/checked-in" "$scratch/regenerated"; then
    echo "docs/guide.md is out of date ($part): run tools/make-guide and check in the result"
    exit 1
fi
echo "docs/guide.md ($part): $(wc -l <"$scratch/regenerated") lines, as regenerated"
