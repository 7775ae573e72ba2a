# Line editing and history for qeltra-host at a terminal, with libedit (Debian package
# libedit-dev) where it is installed. A convenience only: without it the host reads plain lines.
option(QELTRA_LINE_EDITING "Line editing and history in qeltra-host, with libedit when found" ON)

function(qeltra_add_line_editing target)
    if(NOT QELTRA_LINE_EDITING)
        return()
    endif()
    find_path(QELTRA_LIBEDIT_INCLUDE_DIR editline/readline.h)
    find_library(QELTRA_LIBEDIT_LIBRARY edit)
    if(QELTRA_LIBEDIT_INCLUDE_DIR AND QELTRA_LIBEDIT_LIBRARY)
        target_include_directories(${target} SYSTEM PRIVATE ${QELTRA_LIBEDIT_INCLUDE_DIR})
        target_link_libraries(${target} PRIVATE ${QELTRA_LIBEDIT_LIBRARY})
        target_compile_definitions(${target} PRIVATE QELTRA_LINE_EDITING=1)
        message(STATUS "qeltra-host: line editing with ${QELTRA_LIBEDIT_LIBRARY}")
    else()
        message(STATUS "qeltra-host: no line editing (libedit-dev is not installed)")
    endif()
endfunction()
