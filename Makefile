# Thin front end over the CMake presets. PRESET=ci builds with warnings as errors.
PRESET ?= default
BUILD_DIR := build/$(PRESET)

.PHONY: all build run test format clean

all: build

build:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

run: build
	$(BUILD_DIR)/qeltra-host

test: build
	ctest --preset $(PRESET)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
