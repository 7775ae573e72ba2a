# SPDX-License-Identifier: GPL-3.0-or-later
# 64-bit ARM Linux (Raspberry Pi OS 64-bit): Debian's g++-aarch64-linux-gnu, run under
# qemu-user-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QELTRA_TRIPLET aarch64-linux-gnu)
set(QELTRA_QEMU qemu-aarch64-static)
set(QELTRA_DEB_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
