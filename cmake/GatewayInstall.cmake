# SPDX-License-Identifier: GPL-3.0-or-later
# qeltra-gateway in `cmake --install`, from which the package qeltra-gateway takes it: the program
# (its man page is installed compressed with the others), the host samples with docs/hosts.md,
# the systemd units (the package installs them, not enabled) and the example help file where the
# package's set-up script (debian/qeltra-gateway.postinst) finds it. The package also holds the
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
