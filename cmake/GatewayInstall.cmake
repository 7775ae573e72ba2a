# SPDX-License-Identifier: GPL-3.0-or-later
# qeltra-gateway in `cmake --install` and the Debian package: the program (its man page is
# installed compressed with the others), the host samples with docs/hosts.md, the systemd units
# (not enabled), the example help file where the package's set-up script finds it, and that
# script, which creates the user and the working directory. The package also holds the
# configuration file /etc/qeltra-gateway.conf (a conffile, every setting commented out), which
# `cmake --install` leaves alone: its copy among the host samples is there for the sysop.
install(TARGETS qeltra-gateway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/hosts.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/contrib/hosts/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/hosts
        USE_SOURCE_PERMISSIONS)
install(FILES ${PROJECT_SOURCE_DIR}/contrib/hosts/qeltra-gateway.socket
              ${PROJECT_SOURCE_DIR}/contrib/hosts/qeltra-gateway@.service
        DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/docs/QELTRA.REP DESTINATION ${CMAKE_INSTALL_DATADIR}/qeltra)
install(FILES ${PROJECT_SOURCE_DIR}/contrib/hosts/qeltra-gateway.conf DESTINATION /etc
        COMPONENT debian EXCLUDE_FROM_ALL)
list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/postinst
     ${PROJECT_SOURCE_DIR}/cmake/debian/prerm ${PROJECT_SOURCE_DIR}/cmake/debian/postrm
     ${PROJECT_SOURCE_DIR}/cmake/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
