# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening for the shipped programs (what dpkg-buildflags gives a package built with
# hardening=+all): the C library's checked string and buffer calls, stack protectors and
# stack-clash probes, control-flow protection where the processor has it, full RELRO, and
# position-independent executables, so that hardening-check passes on the package's programs.
# qeltra_harden(TARGET...) gives them to the programs and to the libraries they link; a flag
# this compiler does not take for this target (-fcf-protection is for x86) is left out.
# The sanitizers bring their own checks of the same calls, so the checked calls are left out
# there. qeltra is linked statically (StaticLink.cmake), so it is no PIE: see the package test.
option(QELTRA_HARDENING "Build the shipped programs with Debian's hardening flags" ON)
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(QELTRA_HARDENING_COMPILE_OPTIONS "")
set(QELTRA_HARDENING_LINK_OPTIONS "")
if(QELTRA_HARDENING AND NOT WIN32)
    if(NOT QELTRA_SANITIZE)
        # The checked calls need the optimiser; a build without it would only warn.
        list(APPEND QELTRA_HARDENING_COMPILE_OPTIONS
             $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE$<SEMICOLON>-D_FORTIFY_SOURCE=2>)
    endif()
    foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "QELTRA_HAS${flag}" variable)
        check_cxx_compiler_flag(${flag} ${variable})
        if(${variable})
            list(APPEND QELTRA_HARDENING_COMPILE_OPTIONS ${flag})
        endif()
    endforeach()
    list(APPEND QELTRA_HARDENING_LINK_OPTIONS LINKER:-z,relro LINKER:-z,now)
    check_pie_supported(LANGUAGES CXX)
endif()

function(qeltra_harden)
    if(NOT QELTRA_HARDENING OR WIN32)
        return()
    endif()
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE ${QELTRA_HARDENING_COMPILE_OPTIONS})
        # A program linked statically is no PIE; its libraries are, for the other programs.
        get_target_property(link_options ${target} LINK_OPTIONS)
        if(NOT "-static" IN_LIST link_options)
            set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        endif()
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_link_options(${target} PRIVATE ${QELTRA_HARDENING_LINK_OPTIONS})
        endif()
    endforeach()
endfunction()
