#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make run` prepares its working folder with the Makefile's work-dir target: a new folder gets
# the example help file and the example settings file; a folder that is already there keeps what
# it holds. Before the session it says, in one line, how to set home where the folder's settings
# turn on verbs that start from it and set none (the home-hint target, with qeltra's own check).
#   work_dir_test.sh SOURCE_DIR QELTRA
set -euo pipefail
source=$1
qeltra=$2
if ! command -v make >/dev/null; then
    echo "skipped: make is not installed"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "work-dir: $*" >&2; exit 1; }
work=$scratch/qeltra-work
prepare() { make --no-print-directory -C "$source" work-dir WORK_DIR="$work"; }

said=$(prepare)
cmp -s "$source/docs/QELTRA.REP" "$work/QELTRA.REP" || fail "a new folder did not get the example help file"
cmp -s "$source/docs/QELTRA.CFG" "$work/QELTRA.CFG" || fail "a new folder did not get the example settings file"
[[ $said == *"new working folder"* ]] || fail "nothing said about the new folder: $said"
[[ $said == *QELTRA.REP* && $said == *QELTRA.CFG* ]] || fail "the new folder's files not named: $said"

printf 'My own help\r\n' >"$work/QELTRA.REP"
said=$(prepare)
[ "$(cat "$work/QELTRA.REP")" = $'My own help\r' ] || fail "an edited help file was overwritten"
[ -z "$said" ] || fail "said something about a folder that was there: $said"

rm "$work/QELTRA.REP" "$work/QELTRA.CFG"
prepare >/dev/null
[ ! -e "$work/QELTRA.REP" ] || fail "a help file was put into a folder that was there"
[ ! -e "$work/QELTRA.CFG" ] || fail "a settings file was put into a folder that was there"

hint() { make --no-print-directory -C "$source" home-hint WORK_DIR="$work" QELTRA_PROGRAM="$qeltra"; }
# Each case: the folder's QELTRA.CFG ("-" for none, "example" for the example file), then
# whether the hint is wanted.
cases=("example yes" "- no" "grid-verbs=yes yes" "dx-verbs=yes|home=JO65FR no"
       "entry-checks=yes no")
for case in "${cases[@]}"; do
    settings=${case% *}
    wanted=${case##* }
    rm -f "$work/QELTRA.CFG"
    if [ "$settings" = example ]; then
        cp "$source/docs/QELTRA.CFG" "$work/QELTRA.CFG"
    elif [ "$settings" != - ]; then
        printf '%s\n' "$settings" | tr '|' '\n' >"$work/QELTRA.CFG"
    fi
    said=$(hint)
    if [ "$wanted" = yes ]; then
        [[ $said == "$work/QELTRA.CFG sets no home: add a line \"home = "* ]] ||
            fail "settings $settings: no line on home: $said"
        [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "settings $settings: more than one line: $said"
    else
        [ -z "$said" ] || fail "settings $settings: said $said"
    fi
done
echo "work-dir: a new folder gets the example help and settings files; an existing one is left as it is;" \
     "home-hint names home where verbs need it"
