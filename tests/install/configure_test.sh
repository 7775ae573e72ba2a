#!/usr/bin/env bash
# Configures the project afresh in a scratch directory, the way a sysop's first build does.
#   configure_test.sh without-googletest|title-credit SOURCE_DIR CXX_COMPILER GENERATOR
# without-googletest: with GoogleTest hidden, configure says once what to install for the tests,
#   and the programs and the package still build.
# title-credit: a QELTRA_TITLE_CREDIT without its leading blank gets a warning at configure
#   time; the default one gets none.
set -euo pipefail
case_name=$1 source=$2 compiler=$3 generator=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "configure: $*" >&2; exit 1; }

configure() {
    cmake -S "$source" -B "$scratch/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
          -DCMAKE_BUILD_TYPE=Release "$@" >"$scratch/configure.log" 2>&1 || {
        cat "$scratch/configure.log" >&2
        fail "cmake $* failed"
    }
}
credit_warnings() { grep -c 'QELTRA_TITLE_CREDIT does not begin with a blank' "$scratch/configure.log" || true; }

case $case_name in
    without-googletest)
        configure -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
        notes=$(grep -c 'GoogleTest not found.*install libgtest-dev' "$scratch/configure.log" || true)
        [ "$notes" = 1 ] || { cat "$scratch/configure.log"; fail "$notes messages about GoogleTest, not 1"; }
        [ "$(credit_warnings)" = 0 ] || fail "the default title credit got a warning"
        cmake --build "$scratch/build" >"$scratch/build.log" 2>&1 || {
            tail -n 40 "$scratch/build.log" >&2
            fail "the build failed"
        }
        "$scratch/build/qeltra" --version >/dev/null || fail "the program built does not run"
        "$scratch/build/qeltra-host" --version >/dev/null || fail "the host built does not run"
        cpack --config "$scratch/build/CPackConfig.cmake" -B "$scratch/package" \
              >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
        deb=$(ls "$scratch"/package/qeltra_*.deb) || fail "cpack made no package"
        echo "without GoogleTest: one configure message, programs built, $(basename "$deb")"
        ;;
    title-credit)
        configure -DQELTRA_BUILD_TESTS=OFF '-DQELTRA_TITLE_CREDIT=by W1XYZ'
        [ "$(credit_warnings)" = 1 ] || { cat "$scratch/configure.log"; fail "no warning about the title credit"; }
        grep -qF 'Bearing/Range/Grid utilityby W1XYZ' "$scratch/configure.log" ||
            fail "the warning does not show the title line"
        configure -DQELTRA_BUILD_TESTS=OFF '-DQELTRA_TITLE_CREDIT= - by W1XYZ'
        [ "$(credit_warnings)" = 0 ] || fail "a title credit with its blank got a warning"
        echo "title credit: a warning without the blank, none with it"
        ;;
    *) fail "unknown case $case_name" ;;
esac
