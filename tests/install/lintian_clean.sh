# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the package and release tests. lintian_clean FILE SCRATCH: lintian --pedantic
# --info on FILE (a .changes or a .dsc) finds nothing that no override explains; every tag, of
# any level, is shown and fails. As root lintian says so on standard error; that is no finding.
lintian_clean() {
    local status=0
    lintian --pedantic --info --fail-on error,warning,info,pedantic "$1" >"$2/lintian.out" \
        2>"$2/lintian.err" || status=$?
    cat "$2/lintian.out"
    grep -v 'running with root privileges' "$2/lintian.err" >&2 || true
    [ $status -eq 0 ] && [ ! -s "$2/lintian.out" ]
}
