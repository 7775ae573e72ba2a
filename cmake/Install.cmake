# `cmake --install` and the Debian package: the two programs, their man pages, the README and an
# example help file for the sysop.
include(GNUInstallDirs)

install(TARGETS qeltra qeltra-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/qeltra.1 ${PROJECT_SOURCE_DIR}/docs/qeltra-host.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/QELTRA.REP
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(${PROJECT_SOURCE_DIR}/cmake/GatewayInstall.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qeltra)
set(CPACK_PACKAGE_VENDOR "The Qeltra developers")
set(CPACK_PACKAGE_CONTACT "The Qeltra developers <qeltra@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Bearing, range and grid locator utility for BBS hosts\n Answers the BR command of an amateur-radio bulletin-board system: great-circle\n distance and azimuth between two positions, and Maidenhead grid locators.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # qeltra_<version>_<arch>.deb
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Both programs are linked statically where the platform allows it; otherwise they need the
# C and C++ runtime.
if(NOT QELTRA_PROGRAM_LINK_OPTIONS)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
include(CPack)
