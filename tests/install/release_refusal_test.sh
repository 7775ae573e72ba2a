#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make release` refuses, with one line saying why and before it builds anything, in a clone of
# the source tree's HEAD: with no tag of the version, with the tag on another commit, in a
# tree with a change or a new file, and into a folder that holds other files than a release's
# (which it leaves as they are). Skipped when the source tree is no git clone (a tarball).
#   release_refusal_test.sh SOURCE_DIR
set -euo pipefail
source=$1
# A copy of the tree inside a clone (the Debian build's, under build/) is no clone of its own.
if ! command -v git >/dev/null || ! command -v dpkg-parsechangelog >/dev/null ||
    [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" != "$(cd "$source" && pwd -P)" ]; then
    echo "skipped: the source tree is no git clone, or git or dpkg-parsechangelog is missing"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "release refusal: $*" >&2; exit 1; }
clone=$scratch/clone
git clone -q "$source" "$clone"
git -C "$clone" checkout -q --detach "$(git -C "$source" rev-parse HEAD)"
version=$(dpkg-parsechangelog -l "$clone/debian/changelog" -S Version)
tag=v${version%-*}
git -C "$clone" tag -d "$tag" >/dev/null 2>&1 || true
git -C "$clone" -c user.name=test -c user.email=test@example.org commit -q --allow-empty -m next

# Each case: how the clone is set up, then the one line make release must say.
refuses() {
    local case=$1 expected=$2 folder=${3:-$scratch/release} status=0
    make --no-print-directory -C "$clone" release RELEASE_DIR="$folder" \
        >"$scratch/out" 2>"$scratch/err" || status=$?
    [ $status -ne 0 ] || fail "$case: make release went ahead"
    grep -Ev '^make(\[[0-9]+\])?: \*\*\*' "$scratch/err" >"$scratch/said" || true
    [ "$(wc -l <"$scratch/said")" -eq 1 ] && grep -q "^make release: $expected" "$scratch/said" ||
        fail "$case: said $(cat "$scratch/out" "$scratch/said"), not make release: $expected..."
    [ ! -e "$scratch/release" ] || fail "$case: make release made $scratch/release"
}
refuses "no tag" "there is no tag $tag "
git -C "$clone" tag "$tag" HEAD~1
refuses "tag on the commit before" "HEAD is not the commit of tag $tag "
git -C "$clone" tag -f "$tag" >/dev/null
echo changed >>"$clone/README.md"
refuses "a changed file" "the tree is not clean"
git -C "$clone" checkout -q README.md
touch "$clone/new-file"
refuses "a new file" "the tree is not clean"
rm "$clone/new-file"
mkdir "$scratch/other"
touch "$scratch/other/notes.txt"
refuses "a folder of other files" "$scratch/other is there and is no release folder" "$scratch/other"
[ -e "$scratch/other/notes.txt" ] || fail "make release removed the other folder's file"
echo "make release refuses an untagged HEAD, a tag elsewhere, a changed file, a new file and" \
     "a folder of other files"
