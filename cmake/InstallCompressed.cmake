# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install` for one file (see Install.cmake): qeltra_source, written to
# qeltra_target compressed with qeltra_gzip, the package's doc folder /usr/share/doc/qeltra in it
# replaced by this installation's (qeltra_doc_dir, under CMAKE_INSTALL_PREFIX unless absolute).
if(IS_ABSOLUTE "${qeltra_doc_dir}")
    set(qeltra_doc_path "${qeltra_doc_dir}")
else()
    set(qeltra_doc_path "${CMAKE_INSTALL_PREFIX}/${qeltra_doc_dir}")
endif()
file(READ "${qeltra_source}" qeltra_text)
string(REPLACE "/usr/share/doc/qeltra" "${qeltra_doc_path}" qeltra_text "${qeltra_text}")
get_filename_component(qeltra_target_dir "${qeltra_target}" DIRECTORY)
get_filename_component(qeltra_name "${qeltra_source}" NAME)
file(MAKE_DIRECTORY "${qeltra_target_dir}")
set(qeltra_plain "${qeltra_target_dir}/${qeltra_name}.uncompressed")
file(WRITE "${qeltra_plain}" "${qeltra_text}")
message(STATUS "Installing: ${qeltra_target}")
execute_process(COMMAND "${qeltra_gzip}" -9n -c "${qeltra_plain}" OUTPUT_FILE "${qeltra_target}"
                RESULT_VARIABLE qeltra_status)
file(REMOVE "${qeltra_plain}")
if(NOT qeltra_status EQUAL 0)
    message(FATAL_ERROR "gzip ${qeltra_source}: ${qeltra_status}")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${qeltra_target}")
