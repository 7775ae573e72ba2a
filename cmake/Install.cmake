# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install`, which the Debian packages (debian/) install from too: the two programs, their
# man pages, the README, the guide, an example help file for the sysop and the settings file the
# gateway's working directory starts with; debian/qeltra.install and debian/qeltra-gateway.install
# say which package takes what. The copyright file and the changelog are Debian's, in debian/.
include(GNUInstallDirs)

# llvm-strip (clang's) stops at the relocations of a static glibc program and leaves it whole;
# GNU strip, where it is installed, strips it.
if(CMAKE_STRIP MATCHES "llvm-strip")
    find_program(QELTRA_GNU_STRIP NAMES strip x86_64-linux-gnu-strip NO_CACHE)
    if(QELTRA_GNU_STRIP)
        set(CMAKE_STRIP "${QELTRA_GNU_STRIP}")
    endif()
endif()
install(TARGETS qeltra qeltra-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/QELTRA.REP
              ${PROJECT_SOURCE_DIR}/docs/guide.md ${PROJECT_SOURCE_DIR}/docs/accuracy.png
              ${PROJECT_SOURCE_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(${PROJECT_SOURCE_DIR}/cmake/GatewayInstall.cmake)
install(FILES ${PROJECT_SOURCE_DIR}/docs/QELTRA.CFG DESTINATION ${CMAKE_INSTALL_DATADIR}/qeltra)

# Installed gzip-compressed (gzip -9n: the best compression, no name or time stamp in the file,
# so that the package is the same from every build). The man pages name the files of the doc
# folder where this installation puts them, which `cmake --install --prefix` decides.
find_program(QELTRA_GZIP gzip REQUIRED)
function(qeltra_install_compressed source destination)
    install(CODE "
        set(qeltra_source [[${source}]])
        set(qeltra_target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
        set(qeltra_doc_dir [[${CMAKE_INSTALL_DOCDIR}]])
        set(qeltra_gzip [[${QELTRA_GZIP}]])
        include([[${PROJECT_SOURCE_DIR}/cmake/InstallCompressed.cmake]])")
endfunction()
foreach(page qeltra.1 qeltra-host.1 qeltra-gateway.1)
    qeltra_install_compressed(${PROJECT_SOURCE_DIR}/docs/${page}
                              ${CMAKE_INSTALL_MANDIR}/man1/${page}.gz)
endforeach()
qeltra_install_compressed(${PROJECT_SOURCE_DIR}/debian/changelog
                          ${CMAKE_INSTALL_DOCDIR}/changelog.gz)
