# SPDX-License-Identifier: GPL-3.0-or-later
# A BBS starts qeltra once for every request, so start-up is most of a run's cost: a static
# program has no dynamic loader and no shared-library relocations to pay for. On by default
# where the platform links static programs; the sanitizers need the dynamic runtime.
option(QELTRA_STATIC "Link the qeltra program statically" ON)
set(QELTRA_PROGRAM_LINK_OPTIONS "")
if(QELTRA_STATIC AND NOT QELTRA_SANITIZE)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("#include <string>
int main(int argc, char**) { return static_cast<int>(std::to_string(argc).size()); }"
                              QELTRA_CAN_LINK_STATIC)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(QELTRA_CAN_LINK_STATIC)
        set(QELTRA_PROGRAM_LINK_OPTIONS -static)
    else()
        message(STATUS "qeltra: static linking not available here; linking dynamically")
    endif()
endif()
