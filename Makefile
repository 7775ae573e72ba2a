# Thin front end over the CMake presets. PRESET=ci builds with warnings as errors.
PRESET ?= default
BUILD_DIR := build/$(PRESET)

.PHONY: all build run test package format clean

all: build

build:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

run: build
	$(BUILD_DIR)/qeltra-host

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
