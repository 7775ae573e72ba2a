#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures the project afresh in a scratch directory, the way a sysop's first build does.
#   configure_test.sh googletest-sources|without-googletest|title-credit SOURCE_DIR CXX_COMPILER GENERATOR
# googletest-sources: without the GoogleTest package, GoogleTest is built from Debian's
#   googletest sources, and the C++ tests are built and run with it (skipped without them).
# without-googletest: with neither the package nor the sources, configure says once what to
#   install; the programs still build and install; the tests run by scripts are registered,
#   and one test in place of the C++ tests fails with that line.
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
    googletest-sources)
        sources=/usr/src/googletest
        if [ ! -e "$sources/CMakeLists.txt" ]; then
            echo "skipped: no GoogleTest sources in $sources (Debian package googletest)"
            exit 77
        fi
        configure -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
        grep -qF "GoogleTest built from $sources" "$scratch/configure.log" ||
            { cat "$scratch/configure.log"; fail "GoogleTest is not built from $sources"; }
        ! grep -q 'GoogleTest is missing' "$scratch/configure.log" ||
            fail "configure says GoogleTest is missing"
        cmake --build "$scratch/build" --target qeltra_unit_tests >"$scratch/build.log" 2>&1 || {
            tail -n 40 "$scratch/build.log" >&2
            fail "the unit tests do not build with GoogleTest from $sources"
        }
        ctest --test-dir "$scratch/build" -R '^UnfusedArithmetic\.' --no-tests=error \
              >"$scratch/ctest.log" 2>&1 || { cat "$scratch/ctest.log" >&2; fail "ctest failed"; }
        echo "GoogleTest from $sources: $(grep -o '[0-9]* tests failed out of [0-9]*' "$scratch/ctest.log")"
        ;;
    without-googletest)
        configure -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DQELTRA_GTEST_SOURCE_DIR="$scratch/none"
        missing='GoogleTest is missing.*apt-get install googletest'
        notes=$(grep -c "$missing" "$scratch/configure.log" || true)
        [ "$notes" = 1 ] || { cat "$scratch/configure.log"; fail "$notes messages about GoogleTest, not 1"; }
        [ "$(credit_warnings)" = 0 ] || fail "the default title credit got a warning"
        cmake --build "$scratch/build" >"$scratch/build.log" 2>&1 || {
            tail -n 40 "$scratch/build.log" >&2
            fail "the build failed"
        }
        "$scratch/build/qeltra" --version >/dev/null || fail "the program built does not run"
        "$scratch/build/qeltra-host" --version >/dev/null || fail "the host built does not run"
        cmake --install "$scratch/build" --prefix "$scratch/installed" >"$scratch/install.log" 2>&1 ||
            { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
        [ -x "$scratch/installed/bin/qeltra-gateway" ] || fail "cmake --install left out the gateway"
        # The tests themselves are not run here: among them is this one.
        ctest --test-dir "$scratch/build" -N >"$scratch/tests.log"
        for name in googletest_missing docs_usage gateway_bad_input package_build; do
            grep -q ": $name\$" "$scratch/tests.log" || { cat "$scratch/tests.log"; fail "$name is not registered"; }
        done
        ! ctest --test-dir "$scratch/build" -R '^googletest_missing$' --output-on-failure \
              >"$scratch/ctest.log" 2>&1 || fail "googletest_missing passes"
        grep -q "$missing" "$scratch/ctest.log" ||
            { cat "$scratch/ctest.log"; fail "googletest_missing does not say what to install"; }
        echo "without GoogleTest: one configure message, programs built and installed," \
             "$(grep -c 'Test *#' "$scratch/tests.log") tests registered, googletest_missing fails"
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
