#!/usr/bin/env bash
# Builds the package from a build tree, unpacks it with dpkg -x into a scratch root, and runs the
# installed programs there.
set -euo pipefail
build=$1
version=$2
if ! command -v dpkg >/dev/null; then
    echo "dpkg is not installed: cannot unpack the package" >&2
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
deb=$(ls "$scratch"/package/qeltra_"$version"_*.deb)
dpkg -x "$deb" "$scratch/root"
root=$scratch/root

fail() { echo "package: $*" >&2; exit 1; }
for file in usr/bin/qeltra usr/bin/qeltra-host usr/share/man/man1/qeltra.1 \
            usr/share/man/man1/qeltra-host.1 usr/share/doc/qeltra/README.md \
            usr/share/doc/qeltra/QELTRA.REP; do
    [ -e "$root/$file" ] || fail "$file is missing"
done
[ "$("$root/usr/bin/qeltra" --version | head -n 1)" = "qeltra $version" ] || fail "qeltra --version"

# The installed program answers a request, and finds the example help file.
work=$scratch/work
mkdir "$work"
cp "$root/usr/share/doc/qeltra/QELTRA.REP" "$work/"
(cd "$work" && "$root/usr/bin/qeltra" '@7 [N0CALL] *L 42 21.5 71 3.7')
grep -q $'^The Gridlocator is FN42LI\r$' "$work/7.OUT" || fail "BR L answered wrongly"
printf 'BR H\n' | "$root/usr/bin/qeltra-host" --dir "$work" --key 8 >"$scratch/host.out"
head -n 1 "$work/QELTRA.REP" | tr -d '\r' >"$scratch/first-line"
grep -qF -f "$scratch/first-line" "$scratch/host.out" || fail "qeltra-host did not show the help file"
echo "package $(basename "$deb"): installs and runs"
