# SPDX-License-Identifier: GPL-3.0-or-later
# Thin front end over the CMake presets. PRESET=ci builds with warnings as errors.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
# The working folder of `make run`.
WORK_DIR ?= qeltra-work

.PHONY: all build run work-dir test package format clean

all: build

build:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

run: build work-dir
	$(BUILD_DIR)/qeltra-host --dir $(WORK_DIR)

# A new working folder gets the example help file, so that BR H has something to send; a folder
# that is already there is left as it is, with whatever help file the user made of it or took out.
work-dir:
	@if [ ! -d '$(WORK_DIR)' ]; then \
	    mkdir -p '$(WORK_DIR)' && cp docs/QELTRA.REP '$(WORK_DIR)/QELTRA.REP' && \
	    echo "$(WORK_DIR): new working folder, with the example help file QELTRA.REP"; \
	fi

test: build
	ctest --preset $(PRESET)

# The Debian package, qeltra_<version>_<arch>.deb, in build/$(PRESET)/package; for
# PRESET=windows the zip, qeltra-<version>-windows-x86_64.zip.
package: build
	cpack --config $(BUILD_DIR)/CPackConfig.cmake -B $(BUILD_DIR)/package
	@ls $(BUILD_DIR)/package/qeltra[-_]*

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
