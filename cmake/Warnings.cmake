# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler warnings: one set for every target the project builds, the programs, the libraries,
# the tests, the fuzzers and the benchmarks, as the usage requirements of one interface target.
# -Wconversion and -Wsign-conversion catch an implicit conversion that can change a value
# (double to float, signed to unsigned and back): each such conversion is written out, and
# store_real makes every Real. QELTRA_WARNINGS_AS_ERRORS (the ci presets) makes them errors.
add_library(qeltra_warnings INTERFACE)
target_compile_options(qeltra_warnings INTERFACE
                       -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
                       $<$<BOOL:${QELTRA_WARNINGS_AS_ERRORS}>:-Werror>)

# Gives a target the warnings above; every target of the project calls it once.
function(qeltra_set_warnings target)
    target_link_libraries(${target} PRIVATE qeltra_warnings)
endfunction()
