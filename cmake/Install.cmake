# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` and the Debian package: the two programs, their man pages, the README, the
# guide, an example help file for the sysop and the settings file the package starts the
# gateway's working directory with. The package follows Debian's rules, so that
# lintian finds nothing: stripped programs, man pages and changelog compressed, a
# machine-readable copyright file, a maintainer of the builder's choosing.
include(GNUInstallDirs)

# Debian's own variables name whoever builds the package, as its packaging tools read them.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(QELTRA_DEFAULT_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    set(QELTRA_DEFAULT_MAINTAINER "The Qeltra developers <qeltra@example.org>")
endif()
set(QELTRA_PACKAGE_MAINTAINER "${QELTRA_DEFAULT_MAINTAINER}"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")
if(NOT QELTRA_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
    message(WARNING "QELTRA_PACKAGE_MAINTAINER \"${QELTRA_PACKAGE_MAINTAINER}\" is not of the form "
                    "\"Name <address>\" that a Debian package needs")
endif()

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
              ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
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
qeltra_install_compressed(${PROJECT_SOURCE_DIR}/cmake/debian/changelog
                          ${CMAKE_INSTALL_DOCDIR}/changelog.gz)

# Lintian's overrides (the statically linked qeltra) only mean something in the package.
if(QELTRA_PROGRAM_LINK_OPTIONS)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME qeltra
            COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qeltra)
set(CPACK_PACKAGE_VENDOR "The Qeltra developers")
set(CPACK_PACKAGE_CONTACT "${QELTRA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QELTRA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bearing, range and grid locator answers for a ham radio BBS")
set(CPACK_PACKAGE_DESCRIPTION "\
Qeltra answers the BR command of an amateur-radio bulletin-board system
(BBS). The BBS runs qeltra once for each BR command a user types; qeltra
writes its answer into a reply file that the BBS sends back to the user,
and keeps the positions a user has entered so far in a small session file
between runs.

A user can ask for the great-circle distance, in km and miles, and the
beam heading, for the short and the long path between two positions given
in degrees, minutes and seconds or in decimal degrees; for the Maidenhead
grid locator of a position; and for the position of a 4- or 6-character
locator. A help file of the sysop's own and an information page complete
it.

The package also holds qeltra-host, which plays the BBS at a terminal or
in a script, so that a sysop can try the program, its help file and its
build settings before putting it on the air, and qeltra-gateway, which
offers BR to the users of LinBPQ/BPQ32 nodes, Linux AX.25 ports (ax25d),
URONode and LinFBB.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # qeltra_<version>_<arch>.deb
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs are stripped in the package; the build tree keeps their debug information.
set(CPACK_STRIP_FILES ON)
# Everything that `cmake --install` installs, and the lintian overrides.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};qeltra;ALL;/"
                                 "${PROJECT_BINARY_DIR};qeltra;debian;/")
# The dependencies of the dynamically linked programs, as dpkg-shlibdeps (Debian package
# dpkg-dev) finds them with the help of file; without those two, the libraries they link.
find_program(QELTRA_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(QELTRA_FILE file)
# A cross build has no target libraries here for dpkg-shlibdeps to read.
if(QELTRA_DPKG_SHLIBDEPS AND QELTRA_FILE AND NOT CMAKE_CROSSCOMPILING)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
    if(QELTRA_HOST_LINE_EDITING)
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libedit2")
    endif()
    message(STATUS "qeltra: the package depends on ${CPACK_DEBIAN_PACKAGE_DEPENDS} "
                   "(install dpkg-dev and file for versioned dependencies)")
endif()
include(CPack)
