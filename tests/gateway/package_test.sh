#!/usr/bin/env bash
# The Debian package holds the gateway, its man page, the host samples, the systemd units and
# the set-up scripts; the installed gateway answers through the installed qeltra.
set -euo pipefail
build=$1
if ! command -v dpkg >/dev/null; then
    echo "skipped: dpkg is not installed: cannot unpack the package"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
deb=$(ls "$scratch"/package/qeltra_*.deb)
dpkg -x "$deb" "$scratch/root"
dpkg-deb -e "$deb" "$scratch/control"
root=$scratch/root
fail() { echo "package: $*" >&2; exit 1; }
for file in usr/bin/qeltra-gateway usr/share/man/man1/qeltra-gateway.1 \
            usr/share/doc/qeltra/hosts.md usr/share/doc/qeltra/hosts/inetd.conf \
            usr/share/doc/qeltra/hosts/ax25d.conf usr/share/doc/qeltra/hosts/uronode.conf \
            usr/share/doc/qeltra/hosts/linbpq.cfg usr/share/doc/qeltra/hosts/fbb-pg-qeltra \
            usr/lib/systemd/system/qeltra-gateway.socket \
            usr/lib/systemd/system/qeltra-gateway@.service usr/share/qeltra/QELTRA.REP; do
    [ -e "$root/$file" ] || fail "$file is missing"
done
[ -x "$root/usr/share/doc/qeltra/hosts/fbb-pg-qeltra" ] || fail "the PG wrapper is not executable"
for script in postinst postrm; do
    [ -x "$scratch/control/$script" ] || fail "no $script"
    sh -n "$scratch/control/$script" || fail "$script is no shell script"
done
grep -q 'useradd --system' "$scratch/control/postinst" || fail "postinst creates no user"
grep -q 'install -d -o qeltra -g qeltra -m 0755 /var/lib/qeltra' "$scratch/control/postinst" ||
    fail "postinst creates no working directory"
if grep -q 'systemctl.*enable' "$scratch/control/postinst"; then fail "postinst enables a unit"; fi

# The installed gateway finds the installed qeltra beside it, wherever the package is unpacked.
work=$scratch/work
mkdir "$work"
cp "$root/usr/share/qeltra/QELTRA.REP" "$work/"
"$root/usr/bin/qeltra-gateway" --dir "$work" --once --call N0CALL L 42 21.5 71 3.7 >"$scratch/out"
grep -qx 'The Gridlocator is FN42LI' "$scratch/out" || fail "the gateway did not answer BR L"
echo "package $(basename "$deb"): gateway, host samples, units and set-up scripts"
