# SPDX-License-Identifier: GPL-3.0-or-later
# Line editing and history for qeltra-host at a terminal, with libedit (Debian package
# libedit-dev) where it is installed. A convenience only: without it the host reads plain lines.
option(QELTRA_LINE_EDITING "Line editing and history in qeltra-host, with libedit when found" ON)

# QELTRA_HOST_LINE_EDITING says whether qeltra-host gets it, ON or OFF: the host's tests expect
# what it does at a terminal by it, and the package's dependencies name libedit by it.
set(QELTRA_HOST_LINE_EDITING OFF)
if(QELTRA_LINE_EDITING AND NOT WIN32)
    find_path(QELTRA_LIBEDIT_INCLUDE_DIR editline/readline.h)
    find_library(QELTRA_LIBEDIT_LIBRARY edit)
    if(QELTRA_LIBEDIT_INCLUDE_DIR AND QELTRA_LIBEDIT_LIBRARY)
        set(QELTRA_HOST_LINE_EDITING ON)
        message(STATUS "qeltra-host: line editing with ${QELTRA_LIBEDIT_LIBRARY}")
    else()
        message(STATUS "qeltra-host: no line editing (libedit-dev is not installed)")
    endif()
endif()

function(qeltra_add_line_editing target)
    if(QELTRA_HOST_LINE_EDITING)
        target_include_directories(${target} SYSTEM PRIVATE ${QELTRA_LIBEDIT_INCLUDE_DIR})
        target_link_libraries(${target} PRIVATE ${QELTRA_LIBEDIT_LIBRARY})
        target_compile_definitions(${target} PRIVATE QELTRA_LINE_EDITING=1)
    endif()
endfunction()
