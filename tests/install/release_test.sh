#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a folder that `make release` made, for the Debian version VERSION (2.13.0-1):
#   release_test.sh FOLDER VERSION
# It holds exactly the release's files; SHA256SUMS sums every other one and they match; the
# source tarball is the .orig.tar.xz; the .dsc unpacks with dpkg-source (which checks the sizes
# and sums it gives) into the very tree of the source tarball (with .pc/, the record of its
# patches, which are none), of this version, and lintian finds nothing in it that no override
# explains; each .deb is the package, version and architecture its name says; the zip holds the
# programs; the notes hold the changelog's entry.
set -euo pipefail
folder=$(realpath "$1") version=$2
upstream=${version%-*}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "release: $*" >&2; exit 1; }
# shellcheck source=tests/install/lintian_clean.sh
. "$(dirname "$0")/lintian_clean.sh"

debs=()
for arch in amd64 arm64 armhf; do
    debs+=("qeltra_${version}_$arch.deb" "qeltra-gateway_${version}_$arch.deb")
done
zip=qeltra-$upstream-windows-x86_64.zip notes=qeltra-$upstream-notes.txt
tarball=qeltra-$upstream.tar.xz orig=qeltra_$upstream.orig.tar.xz dsc=qeltra_$version.dsc
expected=$(printf '%s\n' "$tarball" "$orig" "$dsc" "qeltra_$version.debian.tar.xz" "${debs[@]}" \
    "$zip" "$notes" | LC_ALL=C sort)
held=$(cd "$folder" && ls -A | grep -vx SHA256SUMS | LC_ALL=C sort || true)
[ -e "$folder/SHA256SUMS" ] || fail "$folder holds no SHA256SUMS"
[ "$held" = "$expected" ] || fail "$folder does not hold exactly the release's files:
$(diff <(echo "$expected") <(echo "$held") | grep '^[<>]' | sed 's/^</missing:/; s/^>/not of it:/')"
summed=$(sed 's/^[0-9a-f]\{64\}  //' "$folder/SHA256SUMS" | LC_ALL=C sort)
[ "$summed" = "$expected" ] || fail "SHA256SUMS does not name each other file once"
(cd "$folder" && sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not match"
cmp -s "$folder/$tarball" "$folder/$orig" || fail "$orig is not the bytes of $tarball"

dpkg-source -x "$folder/$dsc" "$scratch/unpacked" >"$scratch/dpkg-source.log" 2>&1 || {
    cat "$scratch/dpkg-source.log" >&2
    fail "dpkg-source -x $dsc failed"
}
mkdir "$scratch/tarball"
tar -x -f "$folder/$tarball" -C "$scratch/tarball"
diff -r -x .pc "$scratch/tarball/qeltra-$upstream" "$scratch/unpacked" >&2 ||
    fail "the source package does not unpack into the tree of $tarball"
[ "$(dpkg-parsechangelog -l "$scratch/unpacked/debian/changelog" -S Version)" = "$version" ] ||
    fail "the source package's changelog is not of version $version"
lintian_clean "$folder/$dsc" "$scratch" || fail "lintian found the above in $dsc"

for deb in "${debs[@]}"; do
    fields=$(dpkg-deb -f "$folder/$deb" Package Version Architecture | tr '\n' ' ')
    name=${deb%%_*} arch=${deb##*_}
    [ "$fields" = "Package: $name Version: $version Architecture: ${arch%.deb} " ] ||
        fail "$deb is $fields"
done

python3 -B - "$folder/$zip" <<'EOF' || fail "$zip does not hold the programs"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    names = archive.namelist()
    bad = archive.testzip()
missing = {"qeltra.exe", "qeltra-gateway.exe", "README-Windows.txt"} - set(names)
sys.exit(f"{missing} missing, {bad} damaged" if missing or bad else 0)
EOF

dpkg-parsechangelog -l "$scratch/unpacked/debian/changelog" -S Changes | sed '1,3d; s/^\.$//' \
    >"$scratch/entry"
[ -s "$scratch/entry" ] || fail "the changelog's entry is empty"
head -n 1 "$folder/$notes" | grep -qF "Qeltra $upstream," || fail "$notes is not titled Qeltra $upstream"
tail -n +3 "$folder/$notes" | cmp -s - "$scratch/entry" || fail "$notes does not hold the changelog's entry"
echo "release $version in $folder: its $(wc -l <"$folder/SHA256SUMS") files summed, the source" \
     "package unpacks into the source tarball, the packages and the zip are what they say"
