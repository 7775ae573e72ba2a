#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from the source tree and checks them:
#   package_test.sh DEBS VERSION build SOURCE_DIR ARCH   builds them into the folder DEBS as
#       `make package` does, with nocheck, for ARCH (native, or a Debian architecture to
#       cross-build for); skipped without dpkg-buildpackage or the build dependencies. With
#       QELTRA_TEST_DEBS naming the folder of packages `make package` made, those are checked.
#   package_test.sh DEBS VERSION contents BUILD_DIR [EMULATOR...]   unpacks them with dpkg -x
#       into a scratch root and runs the installed programs there, under EMULATOR (qemu-user)
#       for a cross build; checks what each package holds, its dependencies and its conffile;
#       installs BUILD_DIR with `cmake --install --prefix` too and reads the man page it installed
#   package_test.sh DEBS VERSION lintian    runs lintian --pedantic on the .changes: nothing
#       found that no override explains
#   package_test.sh DEBS VERSION hardening BUILD_DIR [EMULATOR...]   rates the service unit with
#       systemd-analyze security (at most 2.0) and the programs with hardening-check
#       (devscripts), and traces a session to see that the unit's system call filter lets it
#       through
# VERSION is the packages' own, with its Debian revision (2.13.0-1); the programs say the
# version without it.
set -euo pipefail
dir=$1 version=$2 check=$3
upstream_version=${version%-*}
shift 3
case $check in
lintian) tool=lintian ;;
build) tool=dpkg-buildpackage ;;
*) tool=dpkg ;;
esac
if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (Debian package ${tool/dpkg-buildpackage/dpkg-dev}):" \
         "the package is not checked"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

if [ "$check" = build ]; then
    source=$1 arch=$2
    # Packages of an earlier build are not left for the other tests to check.
    rm -rf "$dir"
    arch_option=() make_arch=()
    [ "$arch" = native ] || { arch_option=(-a "$arch"); make_arch=(DEB_ARCH="$arch"); }
    # Packages that `make package` has built already (CI builds them first) are checked as they
    # are, in place, when they are of this version and architecture.
    if [ -n "${QELTRA_TEST_DEBS:-}" ]; then
        from=$(realpath "$QELTRA_TEST_DEBS")
        [ "$arch" != native ] || arch=$(dpkg --print-architecture)
        for name in qeltra qeltra-gateway; do
            [ -e "$from/${name}_${version}_$arch.deb" ] ||
                fail "QELTRA_TEST_DEBS=$QELTRA_TEST_DEBS holds no ${name}_${version}_$arch.deb"
        done
        mkdir -p "$(dirname "$dir")"
        ln -s "$from" "$dir"
        echo "checking the packages of $from (QELTRA_TEST_DEBS)"
        exit 0
    fi
    host_type=$(dpkg-architecture "${arch_option[@]}" -qDEB_HOST_GNU_TYPE 2>/dev/null)
    if ! command -v "$host_type-g++" >/dev/null; then
        echo "skipped: no compiler $host_type-g++ (Debian package crossbuild-essential-$arch)"
        exit 77
    fi
    if ! (cd "$source" && dpkg-checkbuilddeps "${arch_option[@]}" -P nocheck) >"$scratch/deps" 2>&1; then
        echo "skipped: $(sed 's/^dpkg-checkbuilddeps: error: //' "$scratch/deps")"
        echo "(apt-get build-dep ${arch_option[*]} -P nocheck ./ installs them)"
        exit 77
    fi
    # The tests are left out (nocheck): this test is among them. The packages are checked as
    # the release of the changelog's version, whatever commit the tree is (SNAPSHOT=no).
    make --no-print-directory -C "$source" package "${make_arch[@]}" DEB_DIR="$dir" \
        DEB_BUILD_OPTIONS=nocheck SNAPSHOT=no >"$scratch/build.log" 2>&1 || {
        tail -n 60 "$scratch/build.log" >&2
        fail "the Debian build failed"
    }
    for name in qeltra qeltra-gateway; do
        ls "$dir/${name}_${version}"_*.deb >/dev/null 2>&1 || fail "no ${name}_${version}_*.deb in $dir"
    done
    echo "built $(cd "$dir" && echo *.deb)"
    exit 0
fi

qeltra_deb=$(ls "$dir/qeltra_${version}"_*.deb 2>/dev/null) &&
    gateway_deb=$(ls "$dir/qeltra-gateway_${version}"_*.deb 2>/dev/null) || {
    echo "skipped: no packages in $dir: package_build did not build them (it says why)"
    exit 77
}

if [ "$check" = lintian ]; then
    changes=$(ls "$dir/qeltra_${version}"_*.changes)
    # shellcheck source=tests/install/lintian_clean.sh
    . "$(dirname "$0")/lintian_clean.sh"
    lintian_clean "$changes" "$scratch" || fail "lintian found the above"
    echo "packages of $(basename "$changes"): lintian --pedantic finds nothing"
    exit 0
fi

build=$1
shift
emulator=("$@")
run() { "${emulator[@]}" "$@"; }
# Each package on its own, to see what it holds, and both in one root, as installed.
root=$scratch/root
for deb in "$qeltra_deb" "$gateway_deb"; do
    name=$(dpkg-deb -f "$deb" Package)
    dpkg -x "$deb" "$scratch/$name"
    dpkg -x "$deb" "$root"
    dpkg-deb -e "$deb" "$scratch/$name.control"
done
doc=usr/share/doc/qeltra

if [ "$check" = hardening ]; then
    for tool in systemd-analyze:systemd hardening-check:devscripts readelf:binutils strace:strace; do
        if ! command -v "${tool%:*}" >/dev/null; then
            echo "skipped: ${tool%:*} is not installed (Debian package ${tool#*:})"
            exit 77
        fi
    done
    if [ ${#emulator[@]} -gt 0 ]; then
        echo "skipped: the programs of a cross build are rated in the native build"
        exit 77
    fi
    # The Debian build's own tree, with the programs before they were stripped.
    build=$(echo "$dir"/qeltra/obj-*)
    [ -e "$build/CMakeCache.txt" ] || fail "no build tree of the packages in $dir/qeltra"
    unit=$root/lib/systemd/system/qeltra-gateway@.service
    systemd-analyze security --offline=true --no-pager "$unit" >"$scratch/security" 2>&1 ||
        { cat "$scratch/security" >&2; fail "systemd-analyze security failed"; }
    exposure=$(sed -n 's/^.*Overall exposure level for .*: \([0-9.]*\) .*$/\1/p' "$scratch/security")
    [ -n "$exposure" ] || { cat "$scratch/security" >&2; fail "systemd-analyze gave no rating"; }
    awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' || {
        grep '✗' "$scratch/security" >&2
        fail "the service unit's exposure is $exposure, above 2.0"
    }
    # Control-flow protection: the programs are compiled for it, but the linker marks a program
    # only when every object in it is marked, the C library's start files too; where those are
    # not (Debian 12's are not), no program built here can carry the mark, and the check says
    # nothing about this build.
    compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
    start_files=$("${compiler:-c++}" -print-file-name=Scrt1.o 2>/dev/null || true)
    no_cfi=()
    readelf -n "$start_files" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK' || no_cfi=(--nocfprotection)
    # qeltra-host's calls of read, memcpy and the like all write buffers whose size the compiler
    # knows to be enough, so none needs the checked form and hardening-check finds only the
    # unchecked one: it is built with the checks all the same (the gateway shows them). clang
    # makes none of the C library's checked calls for the gateway either, so there the checks
    # are seen in g++'s builds alone.
    gateway_fortify=()
    if "${compiler:-c++}" --version 2>/dev/null | grep -q clang; then gateway_fortify=(--nofortify); fi
    hardening-check --quiet "${no_cfi[@]}" "${gateway_fortify[@]}" "$root/usr/bin/qeltra-gateway" ||
        fail "hardening-check finds the above in qeltra-gateway"
    hardening-check --quiet "${no_cfi[@]}" --nofortify "$root/usr/bin/qeltra-host" ||
        fail "hardening-check finds the above in qeltra-host"
    # qeltra is linked statically when it can be (the start-up time of a run): a static program
    # is no PIE, and has no dynamic symbols or binding in which hardening-check could find the
    # stack protector or immediate binding. Its own functions are seen to call the stack
    # protector's check in the build tree's copy, which keeps its symbols.
    if readelf -d "$root/usr/bin/qeltra" 2>/dev/null | grep -q NEEDED; then
        hardening-check --quiet "${no_cfi[@]}" "$root/usr/bin/qeltra" ||
            fail "hardening-check finds the above in qeltra"
    else
        hardening-check --quiet "${no_cfi[@]}" --nopie --nostackprotector --nobindnow \
            "$root/usr/bin/qeltra" || fail "hardening-check finds the above in qeltra"
        protected=$(objdump -dC --no-show-raw-insn "$build/qeltra" | awk '
            /^[0-9a-f]+ <.*>:$/ { own = $0 ~ /<qeltra::/ }
            own && /call.*<__stack_chk_fail/ { n++ } END { print n + 0 }')
        [ "$protected" -gt 0 ] || fail "no function of qeltra calls the stack protector's check"
    fi
    # What a session calls stays within the unit's system call filter and address families,
    # or the unit would refuse it what it needs: a session of the packaged gateway under strace.
    work=$scratch/work
    mkdir "$work"
    cp "$root/$doc/QELTRA.REP" "$work/"
    # As root the gateway serves only when told which user to be: here root itself.
    trace_user=()
    [ "$(id -u)" -ne 0 ] || trace_user=(--user root)
    printf 'N0CALL\r\nL 42 21.5 71 3.7\r\nBR C FN42LI\r\nBR 1 40 30 0 N\r\nBR H\r\nBYE\r\n' |
        strace -f -qq -o "$scratch/trace" "$root/usr/bin/qeltra-gateway" "${trace_user[@]}" --dir "$work" \
            >"$scratch/session" 2>&1 || { cat "$scratch/session" >&2; fail "the traced session failed"; }
    grep -q 'The Gridlocator is FN42LI' "$scratch/session" || fail "the traced session did not answer"
    python3 - "$unit" "$scratch/trace" <<'CHECK' || fail "a session needs what its unit refuses"
import re, subprocess, sys
def members(group, seen):
    out = subprocess.run(["systemd-analyze", "syscall-filter", group], capture_output=True,
                         text=True, check=True).stdout
    calls = set()
    for word in (line.strip() for line in out.splitlines()[1:]):
        if word.startswith("@") and word not in seen:
            seen.add(word)
            calls |= members(word, seen)
        elif re.fullmatch(r"[a-z0-9_]+", word):
            calls.add(word)
    return calls
def expand(words):
    calls = set()
    for word in words:
        calls |= members(word, {word}) if word.startswith("@") else {word}
    return calls
allowed, families = set(), set()
for line in open(sys.argv[1]):
    name, _, value = line.strip().partition("=")
    if name == "SystemCallFilter":
        if value.startswith("~"):
            allowed -= expand(value[1:].split())
        else:
            allowed |= expand(value.split())
    elif name == "RestrictAddressFamilies":
        families |= set(value.split())
made = set()
for line in open(sys.argv[2]):
    call = re.match(r"\d+\s+(?:<\.\.\. )?([a-z0-9_]+)[( ]", line)
    if call:
        made.add(call.group(1))
    family = re.match(r"\d+\s+socket\((AF_[A-Z0-9]+)", line)
    if family and family.group(1) not in families:
        print(f"a session opens an {family.group(1)} socket, which the unit does not allow")
        sys.exit(1)
refused = sorted(made - allowed)
if len(made) < 10 or refused:
    print(f"system calls the unit refuses: {refused}" if refused else f"too few calls: {made}")
    sys.exit(1)
CHECK
    echo "packages $(basename "$qeltra_deb") $(basename "$gateway_deb"): the service unit's" \
         "exposure is $exposure; hardening-check passes on the programs" \
         "${no_cfi:+(control-flow marks left out: the start files lack them)}"
    exit 0
fi
# What each package holds: qeltra the program, the host, their man pages and the documents;
# qeltra-gateway the gateway, its units, configuration file, host samples and set-up files.
for file in usr/bin/qeltra usr/bin/qeltra-host usr/share/man/man1/qeltra.1.gz \
            usr/share/man/man1/qeltra-host.1.gz $doc/README.md $doc/QELTRA.REP $doc/guide.md \
            $doc/accuracy.png $doc/copyright $doc/changelog.Debian.gz usr/share/qeltra/QELTRA.CFG \
            usr/share/lintian/overrides/qeltra; do
    [ -e "$scratch/qeltra/$file" ] || fail "$file is missing from qeltra"
done
for file in usr/bin/qeltra-gateway usr/share/man/man1/qeltra-gateway.1.gz $doc/hosts.md \
            $doc/hosts/inetd.conf $doc/hosts/ax25d.conf $doc/hosts/uronode.conf \
            $doc/hosts/linbpq.cfg $doc/hosts/fbb-pg-qeltra lib/systemd/system/qeltra-gateway.socket \
            lib/systemd/system/qeltra-gateway@.service usr/share/qeltra/QELTRA.REP \
            etc/qeltra-gateway.conf etc/logrotate.d/qeltra-gateway \
            $doc/hosts/qeltra-gateway.conf \
            usr/share/doc/qeltra-gateway/copyright usr/share/doc/qeltra-gateway/changelog.Debian.gz \
            usr/share/doc/qeltra-gateway/README.Debian; do
    [ -e "$scratch/qeltra-gateway/$file" ] || fail "$file is missing from qeltra-gateway"
done
[ ! -e "$scratch/qeltra/usr/bin/qeltra-gateway" ] && [ ! -e "$scratch/qeltra/etc" ] &&
    [ ! -e "$scratch/qeltra.control/postinst" ] || fail "qeltra holds a part of the gateway"
[ ! -e "$scratch/qeltra-gateway/usr/bin/qeltra" ] || fail "qeltra-gateway holds the program"
grep -q '^qeltra: statically-linked-binary' "$scratch/qeltra/usr/share/lintian/overrides/qeltra" ||
    fail "qeltra lost its lintian override"
# The licence, as a Debian copyright file gives it.
for copyright in "$scratch"/qeltra{/$doc,-gateway/usr/share/doc/qeltra-gateway}/copyright; do
    grep -qx 'License: GPL-3.0-or-later' "$copyright" &&
        grep -qF /usr/share/common-licenses/GPL-3 "$copyright" ||
        fail "$copyright does not give the GPL, version 3 or later"
done
[[ $(run "$root/usr/bin/qeltra" --version) == "qeltra $upstream_version "* ]] || fail "qeltra --version"
[ "$(gzip -dc "$root/$doc/changelog.Debian.gz" | head -n 1)" = "qeltra ($version) unstable; urgency=medium" ] ||
    fail "the changelog does not begin with version $version"
# Dependencies: the gateway on this very qeltra; every library by the version whose symbols the
# programs use (dpkg-shlibdeps), or the package installs where the programs cannot start.
[[ ", $(dpkg-deb -f "$gateway_deb" Depends), " == *", qeltra (= $version), "* ]] ||
    fail "qeltra-gateway does not depend on qeltra (= $version): $(dpkg-deb -f "$gateway_deb" Depends)"
# The gateway links the C++ library statically where it can (cmake/StaticLink.cmake), and then
# needs libstdc++6 no more than the program does.
for deb in "$qeltra_deb" "$gateway_deb"; do
    depends=$(dpkg-deb -f "$deb" Depends)
    libraries=(libc6 libstdc++6)
    if [ "$deb" = "$gateway_deb" ] && ! grep -q 'NEEDED.*\[libstdc++' <<<"$(readelf -d \
        "$scratch/qeltra-gateway/usr/bin/qeltra-gateway")"; then
        libraries=(libc6)
    fi
    for library in "${libraries[@]}"; do
        [[ ", $depends" == *", $library (>= "* ]] ||
            fail "$(basename "$deb") does not depend on a version of $library: $depends"
    done
    unversioned=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//' | grep '^lib' | grep -v ' (>= ' || true)
    [ -z "$unversioned" ] || fail "$(basename "$deb") depends on libraries of any version: $unversioned"
done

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
    printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${emulator[*]}" "$root/usr/bin/qeltra" \
        >"$scratch/emulated-qeltra"
    chmod +x "$scratch/emulated-qeltra"
    program=(--program "$scratch/emulated-qeltra")
fi
printf 'BR H\n' | run "$root/usr/bin/qeltra-host" "${program[@]}" --dir "$work" --key 8 \
    >"$scratch/host.out"
head -n 1 "$work/QELTRA.REP" | tr -d '\r' >"$scratch/first-line"
grep -qF -f "$scratch/first-line" "$scratch/host.out" || fail "qeltra-host did not show the help file"

# The gateway: the set-up scripts, and an answer through the installed qeltra.
[ -x "$root/$doc/hosts/fbb-pg-qeltra" ] || fail "the PG wrapper is not executable"
control=$scratch/qeltra-gateway.control
for script in postinst prerm postrm; do
    [ -x "$control/$script" ] || fail "no $script"
    sh -n "$control/$script" || fail "$script is no shell script"
done
# Both packages refuse to install for armhf on an ARMv6 processor, in one line naming the Pis
# they run on, and only there; uname is the processor's, as a Pi's kernel gives it.
fake=$scratch/fake-uname
mkdir "$fake"
for package in qeltra qeltra-gateway; do
    preinst=$scratch/$package.control/preinst
    [ -x "$preinst" ] || fail "$package has no preinst"
    while read -r arch machine action expected; do
        printf '#!/bin/sh\necho %s\n' "$machine" >"$fake/uname"
        chmod +x "$fake/uname"
        status=0
        PATH=$fake:$PATH DPKG_MAINTSCRIPT_ARCH=$arch DPKG_MAINTSCRIPT_PACKAGE=$package \
            sh "$preinst" "$action" >"$scratch/preinst.out" 2>&1 || status=$?
        case $expected in
        refused)
            [ $status -eq 1 ] && [ "$(wc -l <"$scratch/preinst.out")" -eq 1 ] &&
                grep -q "^$package: .*$machine.*Raspberry Pi 2, 3, 4, 5 and Zero 2 W$" \
                    "$scratch/preinst.out" ||
                fail "$package's preinst $action ($arch, $machine): status $status," \
                     "not one line naming the Pis: $(cat "$scratch/preinst.out")"
            ;;
        *)
            [ $status -eq 0 ] && [ ! -s "$scratch/preinst.out" ] ||
                fail "$package's preinst $action ($arch, $machine) refused:" \
                     "$(cat "$scratch/preinst.out")"
            ;;
        esac
    done <<'CASES'
armhf armv6l install refused
armhf armv6l upgrade refused
armhf armv5tel install refused
armhf armv7l install installed
armhf armv8l install installed
armhf aarch64 install installed
arm64 armv6l install installed
amd64 x86_64 install installed
armhf armv6l abort-upgrade installed
CASES
done
# Where the package is armhf, the reason: its program dies on an ARMv6 processor (the Pi 1's
# ARM1176) and answers on the emulator's, the Pi 2's.
if [ ${#emulator[@]} -gt 0 ] && [ "$(dpkg-deb -f "$qeltra_deb" Architecture)" = armhf ]; then
    armv6=("${emulator[0]}" -cpu arm1176)
    for ((i = 1; i < ${#emulator[@]}; i++)); do
        if [ "${emulator[i]}" = -cpu ]; then i=$((i + 1)); else armv6+=("${emulator[i]}"); fi
    done
    status=0
    (cd "$work" && "${armv6[@]}" "$root/usr/bin/qeltra" '@9 [N0CALL] *L 42 21.5 71 3.7') \
        >/dev/null 2>&1 || status=$?
    [ $status -eq 132 ] ||
        fail "qeltra under ${armv6[*]} ended with $status, not 132 (SIGILL): if it runs on" \
             "ARMv6 now, the preinst's refusal is no longer needed"
fi
grep -q 'useradd --system' "$control/postinst" || fail "postinst creates no user"
grep -q 'install -d -o qeltra -g qeltra -m 0750 /var/lib/qeltra' "$control/postinst" ||
    fail "postinst creates no private working directory"
grep -q 'install -o root -g root -m 0644 /usr/share/qeltra/QELTRA.REP' "$control/postinst" ||
    fail "postinst does not give the help file to root"
# The settings file: made from the package's copy when absent, kept when present (upgrade).
grep -q 'if \[ ! -e /var/lib/qeltra/QELTRA.CFG \]; then' "$control/postinst" ||
    fail "postinst does not make the settings file only when it is absent"
grep -q 'install -o root -g root -m 0644 /usr/share/qeltra/QELTRA.CFG /var/lib/qeltra/' \
    "$control/postinst" || fail "postinst does not give the settings file to root"
# The index of the country file: made as the user qeltra at configure and on the trigger that
# a new cty.dat of hamradio-files pulls.
grep -qx 'interest-noawait /usr/share/hamradio-files/cty.dat' "$control/triggers" ||
    fail "qeltra-gateway has no trigger on the country file"
grep -q 'setpriv --reuid=qeltra --regid=qeltra --init-groups' "$control/postinst" &&
    grep -q '/usr/bin/qeltra --prepare /var/lib/qeltra' "$control/postinst" &&
    grep -q 'if \[ "$1" = triggered \]; then' "$control/postinst" ||
    fail "postinst does not make the country file's index as qeltra when triggered"
if grep -q 'systemctl.*enable\|deb-systemd-helper.* enable' "$control/postinst"; then
    fail "postinst enables a unit"
fi
grep -q "deb-systemd-invoke stop qeltra-gateway.socket 'qeltra-gateway@\*.service'" \
    "$control/prerm" || fail "prerm does not stop the units"
grep -q 'rm -f /etc/systemd/system/sockets.target.wants/qeltra-gateway.socket' \
    "$control/prerm" || fail "prerm does not disable the socket unit"
grep -q "^WantedBy=sockets.target$" "$root/lib/systemd/system/qeltra-gateway.socket" ||
    fail "the socket unit is not wanted by sockets.target, whose link prerm removes"
# The configuration file is a conffile holding nothing but comments, the defaults, and the
# gateway reads it; the logrotate rule is the other conffile.
conffiles=$(printf '%s\n' /etc/logrotate.d/qeltra-gateway /etc/qeltra-gateway.conf)
[ "$(sort "$control/conffiles")" = "$conffiles" ] &&
    [ ! -e "$scratch/qeltra.control/conffiles" ] ||
    fail "the conffiles of the packages are not /etc/qeltra-gateway.conf and its logrotate rule"
if grep -qv '^\(#.*\)\?$' "$root/etc/qeltra-gateway.conf"; then
    fail "/etc/qeltra-gateway.conf sets something: $(grep -v '^\(#.*\)\?$' "$root/etc/qeltra-gateway.conf")"
fi
cmp -s "$root/etc/qeltra-gateway.conf" "$root/$doc/hosts/qeltra-gateway.conf" ||
    fail "/etc/qeltra-gateway.conf is not the sample of the doc folder"
[ ! -e "$local/etc/qeltra-gateway.conf" ] && [ ! -e "$local/qeltra-gateway.conf" ] ||
    fail "cmake --install installed the configuration file"
# As root the gateway serves only when told which user to be: here root itself, said in words.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(--user root)
run "$root/usr/bin/qeltra-gateway" --config "$root/etc/qeltra-gateway.conf" "${program[@]}" \
    "${as_user[@]}" --dir "$work" --once --call N0CALL L 42 21.5 71 3.7 >"$scratch/out"
grep -qx 'The Gridlocator is FN42LI' "$scratch/out" || fail "the gateway did not answer BR L"

# The settings file the package starts the working directory with: its settings on, each
# just after a comment line, and nothing else set. The installed program reads it: with it, a
# worksheet with lines still empty is not computed; without it, it is, as "too close".
settings=$root/usr/share/qeltra/QELTRA.CFG
[ -e "$settings" ] || fail "usr/share/qeltra/QELTRA.CFG is missing"
[ -e "$local/share/qeltra/QELTRA.CFG" ] || fail "QELTRA.CFG is not installed under $local"
on=$'precise-bearings = yes\nentry-checks = yes\ngrid-verbs = yes\ndx-verbs = yes\ncompact-replies = yes'
[ "$(grep -v '^\(#.*\)\?$' "$settings")" = "$on" ] ||
    fail "QELTRA.CFG sets other than precise-bearings, entry-checks, grid-verbs, dx-verbs and" \
         "compact-replies to yes"
awk '/^[^#]/ && previous !~ /^#/ { bad = 1 } { previous = $0 } END { exit bad }' "$settings" ||
    fail "a setting of QELTRA.CFG has no comment line just before it"
set_up=$scratch/set-up
mkdir "$set_up"
cp "$settings" "$set_up/"
run "$root/usr/bin/qeltra" --check-settings "$set_up" >"$scratch/settings.out" 2>&1 || {
    cat "$scratch/settings.out" >&2
    fail "qeltra --check-settings finds a problem in the packaged QELTRA.CFG"
}
for dir in "$set_up" "$work"; do
    (cd "$dir" && run "$root/usr/bin/qeltra" '@9 [N0CALL] *M' &&
        run "$root/usr/bin/qeltra" '@9 [N0CALL] *Y')
done
grep -q '^Lines 1, 2, 3 and 4 are still empty' "$set_up/9.OUT" ||
    fail "with the packaged QELTRA.CFG, BR Y computed an empty worksheet: $(head -n 1 "$set_up/9.OUT")"
grep -qi 'too close' "$work/9.OUT" ||
    fail "without a settings file, BR Y did not give the established answer to an empty worksheet"
echo "packages $(basename "$qeltra_deb") $(basename "$gateway_deb"): install and run, versioned" \
     "dependencies; cmake --install --prefix names its own doc folder"
