# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows zip, qeltra-<version>-windows-x86_64.zip: the program, the gateway that BPQ32
# reaches it through, an example help file, the settings file, the README for Windows sysops,
# Qeltra's licence and the notices of the mingw-w64 runtime and winpthreads, which are linked
# into both programs, all at the top of the zip. `make package PRESET=windows-package` builds
# it without the tests, and so without GoogleTest or wine; `make package PRESET=windows` from
# the tested build.
install(TARGETS qeltra qeltra-gateway RUNTIME DESTINATION .)

# The text files with CR LF line ends, as Windows editors expect them, converted when the build
# is configured (and again whenever a source changes); a copy that is already the same is left
# untouched.
set(QELTRA_WINDOWS_TEXTS docs/QELTRA.REP docs/QELTRA.CFG docs/README-Windows.txt
    docs/MINGW-W64-LICENSE.txt LICENSE:LICENSE.txt)
foreach(text ${QELTRA_WINDOWS_TEXTS})
    # Each is a file of the source tree, or FILE:NAME where the zip names it otherwise.
    string(REPLACE ":" ";" text_names ${text})
    list(GET text_names 0 source_name)
    list(GET text_names -1 zip_name)
    get_filename_component(zip_name ${zip_name} NAME)
    set(qeltra_source ${PROJECT_SOURCE_DIR}/${source_name})
    set(qeltra_windows_text ${PROJECT_BINARY_DIR}/windows-text/${zip_name})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qeltra_source})
    file(READ ${qeltra_source} qeltra_text)
    string(REPLACE "\r\n" "\n" qeltra_text "${qeltra_text}")
    string(REPLACE "\n" "\r\n" qeltra_text "${qeltra_text}")
    file(WRITE ${qeltra_windows_text}.new "${qeltra_text}")
    file(COPY_FILE ${qeltra_windows_text}.new ${qeltra_windows_text} ONLY_IF_DIFFERENT)
    file(REMOVE ${qeltra_windows_text}.new)
    install(FILES ${qeltra_windows_text} DESTINATION .)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME qeltra)
# Built from a commit that is no release, the zip is named by the snapshot version of the
# Debian packages (tools/package-version), found when the build is configured (`make package`
# configures it each time); QELTRA_SNAPSHOT_VERSION=OFF names it by the release.
option(QELTRA_SNAPSHOT_VERSION "Name the zip of a commit that is no release by its commit" ON)
if(QELTRA_SNAPSHOT_VERSION)
    execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/tools/package-version --upstream
                            ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE CPACK_PACKAGE_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_PACKAGE_VENDOR "The Qeltra developers")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
# The zip made again from its files alone (tools/reproducible-zip): its entries sorted, dated by
# the release, with neither the owner nor the times of the build. The release's date is
# SOURCE_DATE_EPOCH, or else that of the newest entry of debian/changelog, which CPack then sets
# as SOURCE_DATE_EPOCH (ReproducibleZip.cmake), so that the strip of the programs writes it as
# their PE time stamp in place of the time of the build: two builds of one source give the same
# zip.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
execute_process(COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/tools/reproducible-zip --date
                        ${PROJECT_SOURCE_DIR}/debian/changelog
                OUTPUT_VARIABLE CPACK_QELTRA_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_QELTRA_PYTHON ${Python3_EXECUTABLE})
set(CPACK_QELTRA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/ReproducibleZip.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleZip.cmake)
include(CPack)

