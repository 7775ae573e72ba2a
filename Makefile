# SPDX-License-Identifier: GPL-3.0-or-later
# Thin front end over the CMake presets. PRESET=ci builds with warnings as errors.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
# The working folder of `make run`.
WORK_DIR ?= qeltra-work

.PHONY: all build run work-dir home-hint test package release format clean

all: build

build:
	cmake --preset $(PRESET) $(if $(filter windows%,$(PRESET)),-DQELTRA_SNAPSHOT_VERSION=$(if $(filter no,$(SNAPSHOT)),OFF,ON))
	cmake --build --preset $(PRESET)

run: build work-dir
	@$(MAKE) --no-print-directory home-hint
	$(BUILD_DIR)/qeltra-host --dir $(WORK_DIR)

# One line on how to set the station's locator, where the settings of the working folder turn on
# verbs that start from it (BR G with one locator, BR S without one, BR P with a call sign only)
# and set none; qeltra's own check of them says so. Nothing where they set one or turn none on.
QELTRA_PROGRAM ?= $(BUILD_DIR)/qeltra
home-hint:
	@report=$$('$(QELTRA_PROGRAM)' --check-settings '$(WORK_DIR)' 2>/dev/null); \
	if printf '%s\n' "$$report" | grep -q '^  home = (none)$$' && \
	   printf '%s\n' "$$report" | grep -Eq '^  (grid|dx)-verbs = yes$$'; then \
	    echo "$(WORK_DIR)/QELTRA.CFG sets no home: add a line \"home = JO65FR\" with your" \
	         "locator for BR S, BR P and BR G with one locator"; \
	fi

# A new working folder gets the example help file, so that BR H has something to send, and the
# example settings file of the packages, so that BR G and the other settings work there; a folder
# that is already there is left as it is, with whatever files the user made of them or took out.
work-dir:
	@if [ ! -d '$(WORK_DIR)' ]; then \
	    mkdir -p '$(WORK_DIR)' && cp docs/QELTRA.REP '$(WORK_DIR)/QELTRA.REP' && \
	    cp docs/QELTRA.CFG '$(WORK_DIR)/QELTRA.CFG' && \
	    echo "$(WORK_DIR): new working folder, with the example help file QELTRA.REP" \
	         "and the example settings file QELTRA.CFG"; \
	fi

test: build
	ctest --preset $(PRESET)

# The Debian packages qeltra and qeltra-gateway, built by dpkg-buildpackage from a copy of the
# source tree (what a clone holds, without build/) in DEB_DIR, where they are left with the
# .changes file: for PRESET=arm64 or armhf cross-built for that Debian architecture, with
# nocheck (their presets run every test under qemu-user). DEB_BUILD_OPTIONS passes on
# (nocheck: no tests, and the build profile nocheck with it); DEB_JOBS is dpkg-buildpackage's
# -J. DEB_BUILDER=chroot builds them, with nocheck, in a throwaway chroot of this machine's suite
# (tools/chroot-package, with mmdebstrap), the build dependencies installed there only, so that
# the machine's packages and architectures stay as they were; the default, DEB_BUILDER=native,
# builds them here with the build dependencies installed here. For a preset whose name begins
# with windows, the zip, qeltra-<version>-windows-x86_64.zip, in build/$(PRESET)/package. Built
# from a commit that is no release, the packages and the zip carry the snapshot version of
# tools/package-version (2.13.0+git20270105.3.abc1234-1), which apt sees as an upgrade of the
# release before; SNAPSHOT=no keeps debian/changelog's version, to compare them with a release.
SNAPSHOT ?= yes
ifeq ($(filter yes no,$(SNAPSHOT)),)
$(error SNAPSHOT is yes or no, not $(SNAPSHOT))
endif
DEB_NATIVE_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
DEB_ARCH ?= $(or $(filter arm64 armhf,$(PRESET)),$(DEB_NATIVE_ARCH))
DEB_DIR ?= build/debian/$(DEB_ARCH)
DEB_JOBS ?= auto
DEB_BUILDER ?= native
ifeq ($(filter native chroot,$(DEB_BUILDER)),)
$(error DEB_BUILDER is native or chroot, not $(DEB_BUILDER))
endif
DEB_CROSS := $(filter-out $(DEB_NATIVE_ARCH),$(DEB_ARCH))
DEB_OPTIONS := $(strip $(DEB_BUILD_OPTIONS) $(if $(DEB_CROSS),nocheck))

ifneq ($(filter windows%,$(PRESET)),)
package: build
	cpack --config $(BUILD_DIR)/CPackConfig.cmake -B $(BUILD_DIR)/package
	@ls $(BUILD_DIR)/package/qeltra[-_]*
else
package:
	rm -rf '$(DEB_DIR)'
	mkdir -p '$(DEB_DIR)/qeltra'
	tar -c --exclude=./build --exclude=./.git --exclude='./$(WORK_DIR)' . | tar -x -C '$(DEB_DIR)/qeltra'
ifeq ($(SNAPSHOT),yes)
	tools/package-version --changelog . '$(DEB_DIR)/qeltra'
endif
ifeq ($(DEB_BUILDER),chroot)
	DEB_BUILD_OPTIONS='$(DEB_OPTIONS)' tools/chroot-package '$(DEB_ARCH)' '$(DEB_DIR)/qeltra' \
	    '$(DEB_DIR)' '$(DEB_JOBS)'
else
	cd '$(DEB_DIR)/qeltra' && \
	    DEB_BUILD_OPTIONS='$(DEB_OPTIONS)' dpkg-buildpackage -us -uc -b -J$(DEB_JOBS) \
	    $(if $(DEB_CROSS),-a$(DEB_CROSS)) $(if $(filter nocheck,$(DEB_OPTIONS)),-Pnocheck)
endif
	@echo 'The Debian packages, in $(DEB_DIR):'
	@ls '$(DEB_DIR)'/*.deb '$(DEB_DIR)'/*.changes
endif

# The release of the version debian/changelog names, from the commit tagged v<version> (HEAD, in a
# clean tree) into RELEASE_DIR: the source tarball, the Debian source package, the packages for
# amd64, arm64 and armhf built from it with `make package`, the Windows zip, the release notes
# and SHA256SUMS (tools/release). DEB_BUILDER and DEB_JOBS pass on to `make package`.
RELEASE_DIR ?= build/release
release:
	@RELEASE_DIR='$(RELEASE_DIR)' DEB_BUILDER='$(DEB_BUILDER)' DEB_JOBS='$(DEB_JOBS)' tools/release

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
