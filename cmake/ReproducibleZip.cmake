# SPDX-License-Identifier: GPL-3.0-or-later
# Read by CPack twice (WindowsPackage.cmake). First as its project configuration, before
# anything is installed or stripped: SOURCE_DATE_EPOCH is set to the release's date when it is
# not set. Then as its script after the zip is made (CPACK_PACKAGE_FILES names it): each
# package file written again by tools/reproducible-zip.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_QELTRA_RELEASE_TIME})
endif()
foreach(package_file ${CPACK_PACKAGE_FILES})
    execute_process(COMMAND ${CPACK_QELTRA_PYTHON} -B ${CPACK_QELTRA_SOURCE_DIR}/tools/reproducible-zip
                            ${package_file} ${CPACK_QELTRA_SOURCE_DIR}/debian/changelog
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
