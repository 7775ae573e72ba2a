# SPDX-License-Identifier: GPL-3.0-or-later
# 32-bit ARM Linux with hardware floating point (Raspberry Pi OS 32-bit): Debian's
# g++-arm-linux-gnueabihf, run under qemu-user-static.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QELTRA_TRIPLET arm-linux-gnueabihf)
set(QELTRA_QEMU qemu-arm-static)
set(QELTRA_DEB_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
