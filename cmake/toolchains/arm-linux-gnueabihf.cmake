# SPDX-License-Identifier: GPL-3.0-or-later
# 32-bit ARM Linux with hardware floating point (Raspberry Pi OS 32-bit): Debian's
# g++-arm-linux-gnueabihf, run under qemu-user-static as the oldest processor it serves, the
# Raspberry Pi 2's Cortex-A7 (Debian's armhf is ARMv7: an ARMv6 Pi 1 or Zero is refused at install).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QELTRA_TRIPLET arm-linux-gnueabihf)
set(QELTRA_QEMU qemu-arm-static)
set(QELTRA_QEMU_CPU cortex-a7)
set(QELTRA_DEB_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
