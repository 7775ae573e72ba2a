# SPDX-License-Identifier: GPL-3.0-or-later
# 64-bit ARM Linux (Raspberry Pi OS 64-bit): Debian's g++-aarch64-linux-gnu, run under
# qemu-user-static as the oldest processor it serves, the Cortex-A53 of the Raspberry Pi 3 and
# Zero 2 W.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QELTRA_TRIPLET aarch64-linux-gnu)
set(QELTRA_QEMU qemu-aarch64-static)
set(QELTRA_QEMU_CPU cortex-a53)
set(QELTRA_DEB_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
