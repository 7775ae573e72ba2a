# SPDX-License-Identifier: GPL-3.0-or-later
# A BBS starts qeltra once for every request, so start-up is most of a run's cost: a static
# program has no dynamic loader and no shared-library relocations to pay for. On by default
# where the platform links static programs; the sanitizers need the dynamic runtime.
option(QELTRA_STATIC "Link the qeltra program statically" ON)
set(QELTRA_PROGRAM_LINK_OPTIONS "")
# The gateway is started once for a request too (--once, --fbb, a connection from inetd or
# systemd), but it looks users up (--user) through the C library's name services, whose modules
# are shared libraries of the installed C library: it links the C library dynamically. The C++
# runtime, which holds most of the symbols the loader would look up at every start (binding is
# immediate, see Hardening.cmake), it links statically, and of that runtime only the sections
# it uses: what is left out imports nothing from the C library either.
set(QELTRA_GATEWAY_LINK_OPTIONS "")
if(QELTRA_STATIC AND NOT QELTRA_SANITIZE)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("#include <string>
int main(int argc, char**) { return static_cast<int>(std::to_string(argc).size()); }"
                              QELTRA_CAN_LINK_STATIC)
    set(QELTRA_STATIC_CXX_RUNTIME -static-libstdc++ -static-libgcc -Wl,--gc-sections)
    set(CMAKE_REQUIRED_LINK_OPTIONS ${QELTRA_STATIC_CXX_RUNTIME})
    check_cxx_source_compiles("#include <string>
int main(int argc, char**) { return static_cast<int>(std::to_string(argc).size()); }"
                              QELTRA_CAN_LINK_CXX_RUNTIME_STATIC)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(QELTRA_CAN_LINK_STATIC)
        set(QELTRA_PROGRAM_LINK_OPTIONS -static)
    else()
        message(STATUS "qeltra: static linking not available here; linking dynamically")
    endif()
    if(QELTRA_CAN_LINK_CXX_RUNTIME_STATIC)
        set(QELTRA_GATEWAY_LINK_OPTIONS ${QELTRA_STATIC_CXX_RUNTIME})
    endif()
endif()
