# SPDX-License-Identifier: GPL-3.0-or-later
# Shared part of the Linux cross toolchains: Debian's cross compiler for QELTRA_TRIPLET, its
# libraries under /usr/<triplet>, and qemu-user to run what is built (ctest, test discovery).
# The including file sets QELTRA_TRIPLET, QELTRA_QEMU and QELTRA_DEB_ARCH first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QELTRA_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QELTRA_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${QELTRA_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program is static; the test programs find the target's dynamic loader and libraries
# under the cross compiler's root.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QELTRA_QEMU} -L /usr/${QELTRA_TRIPLET})

# QELTRA_DEB_ARCH, the target's Debian architecture, is the one the package tests build the
# Debian packages for (dpkg-buildpackage -a).
