# SPDX-License-Identifier: GPL-3.0-or-later
# Texts fixed when the program is built. A sysop rebuilds with the name of their own BBS, e.g.
#   cmake --preset default -DQELTRA_INFO_HOST_LINE="QELTRA is a real-time server for W1XYZ's BBS"
set(QELTRA_TITLE_CREDIT " - by the Qeltra developers"
    CACHE STRING "Appended to the title line (begins with a blank)")
set(QELTRA_BEARING_CREDIT "Bearing and range: great-circle formulas on a spherical earth"
    CACHE STRING "Credit line for the bearing and range computation")
set(QELTRA_LOCATOR_CREDIT "Grid locator conversion: Maidenhead system arithmetic"
    CACHE STRING "Credit line for the locator conversions")
set(QELTRA_INFO_CREDIT_LINE "     QELTRA - bearing, range and grid utility by the Qeltra developers"
    CACHE STRING "Information page, line 1")
set(QELTRA_INFO_HOST_LINE "QELTRA is a real-time server for this BBS, started by its BR command"
    CACHE STRING "Information page, line 3")
set(QELTRA_INFO_NOTICE_LINE "     Copyright (c) 2026 the Qeltra developers"
    CACHE STRING "Information page, line 4")
set(QELTRA_INFO_CONTACT_LINE "Further questions? Ask your sysop, or write to the Qeltra developers"
    CACHE STRING "Information page, line 10")

set(QELTRA_SETTINGS TITLE_CREDIT BEARING_CREDIT LOCATOR_CREDIT INFO_CREDIT_LINE INFO_HOST_LINE
                    INFO_NOTICE_LINE INFO_CONTACT_LINE)
# A setting given without its QELTRA_ prefix would be ignored without a word.
foreach(setting ${QELTRA_SETTINGS})
    if(DEFINED CACHE{${setting}} OR DEFINED ${setting})
        message(WARNING "${setting} is not a build setting and is ignored: "
                        "did you mean QELTRA_${setting}?")
    endif()
endforeach()

# Turns a cache value into the body of a C++ string literal.
function(qeltra_literal out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# How the replies name this version: the start of their title line.
set(QELTRA_REPLY_VERSION "Qeltra V2.13A")
set(QELTRA_TITLE_LINE "${QELTRA_REPLY_VERSION}, Bearing/Range/Grid utility${QELTRA_TITLE_CREDIT}")
# The credit follows the title directly: without a blank of its own the words run together.
if(NOT QELTRA_TITLE_CREDIT STREQUAL "" AND NOT QELTRA_TITLE_CREDIT MATCHES "^ ")
    message(WARNING "QELTRA_TITLE_CREDIT does not begin with a blank, so the title line of the "
                    "replies reads \"${QELTRA_TITLE_LINE}\"; begin it with a blank, "
                    "e.g. \" - by W1XYZ\"")
endif()

foreach(setting REPLY_VERSION TITLE_LINE ${QELTRA_SETTINGS})
    qeltra_literal(QELTRA_${setting}_LITERAL "${QELTRA_${setting}}")
endforeach()

set(QELTRA_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/cmake/build_settings.h.in
               ${QELTRA_GENERATED_DIR}/build_settings.h @ONLY)
