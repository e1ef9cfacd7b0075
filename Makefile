# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands: `make run` and `make test`. Both install what is missing,
# configure and build first: `make run` only what builds and runs the game,
# `make test` (and asan, fuzz, tidy, bench, package) the test tools too.
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: run test build deps deps-run configure configure-run asan fuzz tidy format bench install package clean

deps-run:
	@bash scripts/install-deps run

deps:
	@bash scripts/install-deps test

# The game alone: configured without the tests and benchmarks (FURBA_TESTS),
# which need the test tools; `make test` turns them on again in the same folder.
configure-run: deps-run
	@cmake --preset $(PRESET) -DFURBA_TESTS=OFF >/dev/null

configure: deps
	@cmake --preset $(PRESET) -DFURBA_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the game needs: the window, furba-passwd and the data they copy;
# the tests and benchmarks wait for `make test`.
run: configure-run
	@cmake --build $(BUILD) -j $(JOBS) --target furba furba-passwd
	cd $(BUILD)/game && ./furba

test: build
	ctest --preset $(PRESET)

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer. The
# suppressions also reach the test listing that runs during the build.
asan:
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1 $(MAKE) test PRESET=asan

fuzz: deps
	@bash scripts/run-fuzz

# clang-tidy over src/ with the checks in .clang-tidy; fails on any finding.
tidy: build
	@bash scripts/run-clang-tidy $(BUILD)

# Formats every C++ file with .clang-format (CI checks it: scripts/check-format).
format:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

bench: build
	$(BUILD)/bench/furba_bench

clean:
	rm -rf build

# Installs under PREFIX (default: ~/.local); the program folder is PREFIX/lib/furba.
PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package furba_<version>_<arch>.deb, in build/package: built with
# Debian's flags (dpkg-buildflags) and the last commit's time.
package:
	$(MAKE) build PRESET=package
	cmake --build build/package --target package
