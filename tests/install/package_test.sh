#!/usr/bin/env bash
# Builds the package from a build tree and checks it:
#   package_test.sh BUILD_DIR VERSION contents [EMULATOR...]   unpacks it with dpkg -x into a
#       scratch root and runs the installed programs there, under EMULATOR (qemu-user) for a
#       cross build; installs with `cmake --install --prefix` too and reads the man page it
#       installed
#   package_test.sh BUILD_DIR VERSION lintian    runs lintian on it: no error, no warning
set -euo pipefail
build=$1 version=$2 check=$3
shift 3
emulator=("$@")
run() { "${emulator[@]}" "$@"; }
tool=$([ "$check" = lintian ] && echo lintian || echo dpkg)
if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (Debian package $tool): the package is not checked"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
deb=$(ls "$scratch"/package/qeltra_"$version"_*.deb)

if [ "$check" = lintian ]; then
    # As root lintian says so on standard error; that is no finding.
    status=0
    lintian --fail-on error,warning "$deb" >"$scratch/lintian.out" 2>"$scratch/lintian.err" ||
        status=$?
    cat "$scratch/lintian.out"
    grep -v 'running with root privileges' "$scratch/lintian.err" >&2 || true
    [ $status -eq 0 ] && [ ! -s "$scratch/lintian.out" ] || fail "lintian found the above"
    echo "package $(basename "$deb"): lintian finds nothing"
    exit 0
fi

dpkg -x "$deb" "$scratch/root"
root=$scratch/root
doc=usr/share/doc/qeltra
for file in usr/bin/qeltra usr/bin/qeltra-host usr/share/man/man1/qeltra.1.gz \
            usr/share/man/man1/qeltra-host.1.gz $doc/README.md $doc/QELTRA.REP $doc/guide.md \
            $doc/accuracy.png $doc/copyright $doc/changelog.gz; do
    [ -e "$root/$file" ] || fail "$file is missing"
done
[[ $(run "$root/usr/bin/qeltra" --version) == "qeltra $version "* ]] || fail "qeltra --version"
[ "$(gzip -dc "$root/$doc/changelog.gz" | head -n 1)" = "qeltra ($version) unstable; urgency=medium" ] ||
    fail "the changelog does not begin with version $version"
maintainer=$(sed -n 's/^QELTRA_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
    fail "Maintainer is not the build setting QELTRA_PACKAGE_MAINTAINER ($maintainer)"

# The man pages name the doc folder where the files are: the package's, and that of another
# installation prefix.
gzip -dc "$root/usr/share/man/man1/qeltra.1.gz" | grep -qF /usr/share/doc/qeltra/QELTRA.REP ||
    fail "the packaged qeltra(1) does not name /usr/share/doc/qeltra/QELTRA.REP"
local=$scratch/local
cmake --install "$build" --prefix "$local" >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log" >&2
    fail "cmake --install --prefix failed"
}
page=$(gzip -dc "$local/share/man/man1/qeltra.1.gz")
for file in QELTRA.REP guide.md; do
    [[ $page == *"$local/share/doc/qeltra/$file"* ]] ||
        fail "qeltra(1) installed under $local does not name $local/share/doc/qeltra/$file"
    [ -e "$local/share/doc/qeltra/$file" ] || fail "$file is not installed under $local"
done
[[ $page != *"/usr/share/doc/qeltra"* ]] || fail "qeltra(1) under $local names /usr/share/doc/qeltra"
[ ! -e "$local/share/lintian" ] || fail "cmake --install installed the lintian overrides"

# The installed program answers a request, and finds the example help file.
work=$scratch/work
mkdir "$work"
cp "$root/$doc/QELTRA.REP" "$work/"
(cd "$work" && run "$root/usr/bin/qeltra" '@7 [N0CALL] *L 42 21.5 71 3.7')
grep -q $'^The Gridlocator is FN42LI\r$' "$work/7.OUT" || fail "BR L answered wrongly"
# qeltra-host and the gateway start qeltra themselves, the one installed beside them; under an
# emulator, through a script that adds it.
program=()
if [ ${#emulator[@]} -gt 0 ]; then
    printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${emulator[*]}" "$root/usr/bin/qeltra" >"$scratch/qeltra"
    chmod +x "$scratch/qeltra"
    program=(--program "$scratch/qeltra")
fi
printf 'BR H\n' | run "$root/usr/bin/qeltra-host" "${program[@]}" --dir "$work" --key 8 \
    >"$scratch/host.out"
head -n 1 "$work/QELTRA.REP" | tr -d '\r' >"$scratch/first-line"
grep -qF -f "$scratch/first-line" "$scratch/host.out" || fail "qeltra-host did not show the help file"

# The gateway: its files, the set-up scripts, and an answer through the installed qeltra.
for file in usr/bin/qeltra-gateway usr/share/man/man1/qeltra-gateway.1.gz $doc/hosts.md \
            $doc/hosts/inetd.conf $doc/hosts/ax25d.conf $doc/hosts/uronode.conf \
            $doc/hosts/linbpq.cfg $doc/hosts/fbb-pg-qeltra usr/lib/systemd/system/qeltra-gateway.socket \
            usr/lib/systemd/system/qeltra-gateway@.service usr/share/qeltra/QELTRA.REP; do
    [ -e "$root/$file" ] || fail "$file is missing"
done
[ -x "$root/$doc/hosts/fbb-pg-qeltra" ] || fail "the PG wrapper is not executable"
dpkg-deb -e "$deb" "$scratch/control"
for script in postinst postrm; do
    [ -x "$scratch/control/$script" ] || fail "no $script"
    sh -n "$scratch/control/$script" || fail "$script is no shell script"
done
grep -q 'useradd --system' "$scratch/control/postinst" || fail "postinst creates no user"
grep -q 'install -d -o qeltra -g qeltra -m 0755 /var/lib/qeltra' "$scratch/control/postinst" ||
    fail "postinst creates no working directory"
if grep -q 'systemctl.*enable' "$scratch/control/postinst"; then fail "postinst enables a unit"; fi
# As root the gateway serves only when told which user to be: here root itself, said in words.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(--user root)
run "$root/usr/bin/qeltra-gateway" "${program[@]}" "${as_user[@]}" --dir "$work" --once --call N0CALL L 42 21.5 71 3.7 >"$scratch/out"
grep -qx 'The Gridlocator is FN42LI' "$scratch/out" || fail "the gateway did not answer BR L"
echo "package $(basename "$deb"): installs and runs; cmake --install --prefix names its own doc folder"
