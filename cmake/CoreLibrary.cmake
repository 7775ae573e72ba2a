# SPDX-License-Identifier: GPL-3.0-or-later
# qeltra_add_core_library(name): a static library of the core, QELTRA_CORE_SOURCES, with what
# every build of it needs: its headers and the generated ones for whoever links it, no fused
# multiply-add (FloatArithmetic.cmake) and the project's warnings. The program, qeltra-host and
# the tests link qeltra_core; the fuzzing build makes a second one and adds its instrumentation.
function(qeltra_add_core_library name)
    add_library(${name} STATIC ${QELTRA_CORE_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${QELTRA_GENERATED_DIR})
    qeltra_forbid_fused_multiply_add(${name})
    qeltra_set_warnings(${name})
endfunction()
