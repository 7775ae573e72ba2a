# SPDX-License-Identifier: GPL-3.0-or-later
# Shared part of the Linux cross toolchains: Debian's cross compiler for QELTRA_TRIPLET, its
# libraries under /usr/<triplet>, and qemu-user to run what is built (ctest, test discovery).
# The including file sets QELTRA_TRIPLET, QELTRA_QEMU, QELTRA_QEMU_CPU (the processor emulated)
# and QELTRA_DEB_ARCH first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QELTRA_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QELTRA_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${QELTRA_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program is static; the test programs find the target's dynamic loader and libraries
# under the cross compiler's root. Where the target's C library is installed as a foreign
# architecture (multiarch, as the Debian cross build of the packages has it), a loader looks
# there first, so the loader is taken from there too: the cross compiler's loader with the
# multiarch C library, of another build, hangs the child of a fork.
if(EXISTS /lib/${QELTRA_TRIPLET}/libc.so.6)
    set(QELTRA_TARGET_ROOT /)
    if(NOT EXISTS /lib/${QELTRA_TRIPLET}/libstdc++.so.6)
        message(WARNING "the C library of ${QELTRA_DEB_ARCH} is installed but not its C++ "
                        "library: the tests need libstdc++6:${QELTRA_DEB_ARCH}")
    endif()
else()
    set(QELTRA_TARGET_ROOT /usr/${QELTRA_TRIPLET})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QELTRA_QEMU} -cpu ${QELTRA_QEMU_CPU} -L ${QELTRA_TARGET_ROOT})

# QELTRA_DEB_ARCH, the target's Debian architecture, is the one the package tests build the
# Debian packages for (dpkg-buildpackage -a).
